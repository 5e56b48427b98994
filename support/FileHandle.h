#pragma once
#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
// An open file that is closed however the operation ends.
using FileHandle = std::unique_ptr<FILE, FileCloser>;
