#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/LoopBuild.h"

// Per row, how many of a level's candidates hold it, kept as bit-sliced counters over row
// bit sets: counting a candidate, removing one and asking whether one of its rows reaches a
// count cost a few word operations per 64 rows, eight words at a time where the processor
// has AVX-512, whose counting keeps the counts of eight words in registers over all
// candidates.
class RowCounters {
 public:
  // Counts, afresh, the n sets of `words` words each laid out one after the other.
  void Count(const uint64_t* sets, uint32_t n, uint32_t words);
  void Subtract(const uint64_t* rows);
  // Whether some row of `rows` has a count of at least `least` (>= 1).
  bool AnyAtLeast(const uint64_t* rows, uint64_t least);

  // The best build of the loops this processor runs, the one in use unless UseBuild chose
  // another: kVector or kPlain (the loops count no bits, so kPopcount is the plain build).
  static LoopBuild BestBuild();
  // Makes every RowCounters run `build`, not while a search runs; false, changing nothing,
  // when the processor cannot run it.
  static bool UseBuild(LoopBuild build);

  // Bit p of the counts of the rows of word w: plane p holds all words' bits p in a row, so
  // that neighbouring words are counted together.
  struct Planes {
    uint64_t* counts;
    uint32_t words;
    uint32_t planes;
    uint64_t* At(uint32_t p, uint32_t w) const { return counts + std::size_t{p} * words + w; }
  };

 private:
  Planes View() { return {counts.data(), words, planes}; }

  uint32_t words = 0;
  uint32_t planes = 0;
  std::vector<uint64_t> counts;  // plane-major
};
