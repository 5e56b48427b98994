#pragma once
#include <cstdint>
#include <vector>

// The candidate extensions of one search level: per candidate its item, its support and the
// ascending rows that contain the prefix extended by it. The arrays only grow, so that the
// row lists keep their capacity from one use of the level to the next.
struct TileCandidates {
  uint32_t count = 0;
  std::vector<uint32_t> items;
  std::vector<uint32_t> supports;
  std::vector<std::vector<uint32_t>> rowLists;
  std::vector<uint32_t> spareItems;
  std::vector<std::vector<uint32_t>> spareRowLists;

  // Empties every candidate but keeps the storage.
  void Clear();
  // Makes room for `n` candidates.
  void Reserve(uint32_t n);
  // Removes candidate i by moving the last candidate into its place.
  void RemoveByLast(uint32_t i);
  // Reorders items and row lists so that position k holds old candidate order[k]; the
  // supports are expected to be in that order already (sorted along with `order`).
  void PermuteItemsAndRows(const uint32_t* order);
};
