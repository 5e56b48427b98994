#pragma once
#include <cstdint>
#include <span>
#include <vector>

// The support of every pair of a dense top level's items. No node's rows hold more of a pair
// than the whole database does, so the table bounds, before any counting, the support an
// item can add to a set holding the other; items that never meet bound it to nothing.
class PairSupports {
 public:
  // From the top level's bit sets (`words` each) of its items, at alphabet positions
  // `items`; left empty where the table would take too long to build or too much room.
  void Build(const uint64_t* bits, uint32_t words, std::span<const uint32_t> items);
  bool Empty() const { return table.empty(); }
  // The supports of the pairs of alphabet position `item`, indexed by alphabet position.
  const uint32_t* With(uint32_t item) const {
    return &table[static_cast<size_t>(item) * positions];
  }

 private:
  uint32_t positions = 0;  // one past the highest alphabet position
  std::vector<uint32_t> table;
};
