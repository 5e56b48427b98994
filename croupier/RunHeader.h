#pragma once
#include <cstdint>
#include <string>

#include "config/RunSettings.h"

// What the writers say of a run besides its tiles. The miner fills it and counts the tiles
// into it as they reach the output; a writer reads it when it writes its head and its
// statistics.
struct RunHeader {
  std::string patternType;   // "tiles"
  std::string databaseName;  // the dataset as the settings name it
  RunSettings settings;
  uint64_t numTilesFound = 0;
  uint32_t maxLengthFound = 0;
  uint64_t cellsCovered = 0;  // by a tiling's picks
};
