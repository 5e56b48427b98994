#include "croupier/PatternOutput.h"

#include <cinttypes>
#include <cstdio>

#include "support/ConsoleReporter.h"
#include "support/Verbosity.h"

void PatternOutput::Tick(uint64_t patterns) {
  progressCountdown -= static_cast<int64_t>(patterns);
  if (progressCountdown > 0) return;
  static const char spinner[4] = {'-', '\\', '|', '/'};
  const uint64_t tenThousands = numPatterns / 10000;
  if (verbosity >= 2)
    ConsolePrintf(" %c Mining:\t\tin progress... (%" PRIu64 "0k)\r", spinner[tenThousands % 4],
                  tenThousands);
  progressCountdown = 10000;
}
