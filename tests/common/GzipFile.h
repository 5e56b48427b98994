#pragma once
#include <string>

namespace testcommon {

// Writes `text` gzip-compressed to `path`; fails the running test when it cannot.
void WriteGzip(const std::string& path, const std::string& text);

}  // namespace testcommon
