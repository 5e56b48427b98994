#pragma once
#include <string_view>

#include "support/ConsoleReporter.h"
#include "support/Verbosity.h"

// Hands the library's console lines to sys.stdout, so that they show wherever Python's own
// output goes (a notebook cell as well as a terminal). Takes the GIL for each piece.
class PythonConsole : public ConsoleReporter {
 public:
  void Write(std::string_view text) override;
};

// The library's console on this thread while it works for Python: with `verbose` its
// progress lines go to sys.stdout, otherwise nothing is made at all.
class LibraryConsole {
 public:
  explicit LibraryConsole(bool verbose)
      : level(verbose ? 2 : 0), installed(verbose ? &console : nullptr) {}

 private:
  PythonConsole console;
  VerbosityGuard level;
  ConsoleReporterGuard installed;
};
