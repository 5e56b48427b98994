#pragma once
#include <cstdint>
#include <vector>

// Per row, how many of a level's candidates hold it, kept as bit-sliced counters over row
// bit sets: adding or removing a candidate and asking whether one of its rows reaches a
// count cost a few word operations per 64 rows.
class RowCounters {
 public:
  // Counters for `words` words of rows, able to count up to `most`.
  void Reset(uint32_t words, uint32_t most);
  void Add(const uint64_t* rows);
  // Add(a) and Add(b) in one pass.
  void AddTwo(const uint64_t* a, const uint64_t* b);
  void Subtract(const uint64_t* rows);
  // Whether some row of `rows` has a count of at least `least` (>= 1).
  bool AnyAtLeast(const uint64_t* rows, uint64_t least) const;

 private:
  // Adds `carry` to the counts of word w from plane `from` up.
  void Carry(uint64_t* plane, uint32_t from, uint64_t carry) const;

  uint32_t words = 0;
  uint32_t planes = 0;
  std::vector<uint64_t> counts;  // word-major: the planes of word w at w * planes
};
