#pragma once
#include <string_view>

// Where the library's console lines go. The library prints nothing itself: the lines it
// would show (reading, statistics, progress, notices) go to the reporter the calling thread
// installed, and are dropped without one. The program installs one that writes to standard
// output; a C++ caller or the Python module may install their own. Which lines are made at
// all still follows the thread's `verbosity`.
class ConsoleReporter {
 public:
  virtual ~ConsoleReporter() = default;
  // A piece of console text as the library prints it: a whole line, part of one, or a
  // progress line ending in '\r' that the next one overwrites.
  virtual void Write(std::string_view text) = 0;
};

// Writes to the C stream `stdout` as it stands at each call, so that a program that points
// `stdout` at standard error for a while moves the console lines with it.
class StandardOutputReporter : public ConsoleReporter {
 public:
  void Write(std::string_view text) override;
};

// Installs `reporter` for the calling thread for the guard's lifetime (nullptr: none), and
// restores the one before after.
class ConsoleReporterGuard {
 public:
  explicit ConsoleReporterGuard(ConsoleReporter* reporter);
  ~ConsoleReporterGuard();
  ConsoleReporterGuard(const ConsoleReporterGuard&) = delete;
  ConsoleReporterGuard& operator=(const ConsoleReporterGuard&) = delete;

 private:
  ConsoleReporter* saved;
};

// Formats as printf does and hands the text to the calling thread's reporter, if any.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
