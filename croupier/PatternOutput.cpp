#include "croupier/PatternOutput.h"

#include <cinttypes>
#include <cstdio>

#include "support/ConsoleReporter.h"
#include "support/Verbosity.h"

void PatternOutput::Tick(uint64_t patterns) {
  // A batch of lines may pass several marks: each gets the line it gets when the patterns
  // come one at a time, so the console is the same for every thread count.
  while (patterns >= progressCountdown) {
    patterns -= progressCountdown;
    progressCountdown = 10000;
    PrintProgress((numPatterns - patterns) / 10000);
  }
  progressCountdown -= patterns;
}

void PatternOutput::PrintProgress(uint64_t tenThousands) const {
  static const char spinner[4] = {'-', '\\', '|', '/'};
  if (verbosity >= 2)
    ConsolePrintf(" %c Mining:\t\tin progress... (%" PRIu64 "0k)\r", spinner[tenThousands % 4],
                  tenThousands);
}
