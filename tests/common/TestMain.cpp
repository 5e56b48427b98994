#include <gtest/gtest.h>

#include "support/ConsoleReporter.h"

// The test programs show the library's console lines as the program does, so that a test
// can read them on standard output; a test of the quiet library installs none for itself.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  StandardOutputReporter console;
  const ConsoleReporterGuard shown(&console);
  return RUN_ALL_TESTS();
}
