#pragma once
#include <cstdint>
#include <vector>

#include "search/SearchEngine.h"

// One pick of a tiling: a tile and the cells it covers that the picks before it left.
struct TilingPick {
  std::vector<uint32_t> items;  // item codes in search order
  uint32_t support = 0;
  uint64_t area = 0;
  uint64_t covers = 0;
  std::vector<uint32_t> rows;  // ascending
};

// Up to `count` greedy picks, each the tile of `settings` (minArea, length limits, closed)
// that covers the most cells the earlier picks left, ties to the first in search order;
// fewer when no tile covers a new cell. Each pick is one search by `engine` on one thread,
// which skips the subtrees that cannot beat the best tile so far. Stops early, with the
// picks made, when `control` asks.
std::vector<TilingPick> GreedyTiling(const Database& database, SearchEngine& engine,
                                     const SearchSettings& settings, uint32_t count,
                                     SearchControl& control, SearchOutcome& outcome);
