#pragma once
#include <cstdio>

// While the patterns go to standard output, the console lines printed with printf go to
// standard error instead, so the two never mix. Standard output itself stays open for the
// pattern writer. (The C library lets `stdout` be reassigned; the file descriptor is kept.)
class ConsoleStream {
 public:
  explicit ConsoleStream(bool toStandardError) : saved(stdout) {
    if (toStandardError) stdout = stderr;
  }
  ~ConsoleStream() { stdout = saved; }
  ConsoleStream(const ConsoleStream&) = delete;
  ConsoleStream& operator=(const ConsoleStream&) = delete;

 private:
  FILE* saved;
};
