#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "support/UnsetVector.h"

// The candidate extensions of one search level: per candidate its item (its position in the
// alphabet), its support and the ascending rows that contain the prefix extended by it. A row
// list holds `support` valid entries at its front; lists only grow, so that one level's
// storage serves all its uses.
struct TileCandidates {
  uint32_t count = 0;
  std::vector<uint32_t> items;
  std::vector<uint32_t> supports;
  // Grown unset: a list is written before it is read.
  std::vector<UnsetVector<uint32_t>> rowLists;
  std::vector<uint32_t> spareItems;
  std::vector<UnsetVector<uint32_t>> spareRowLists;

  std::span<const uint32_t> Rows(uint32_t i) const { return {rowLists[i].data(), supports[i]}; }
  // Empties the level but keeps the storage.
  void Clear() { count = 0; }
  // Makes room for `n` candidates.
  void Reserve(uint32_t n);
  // Removes candidate i by moving the last candidate into its place.
  void RemoveByLast(uint32_t i);
  // Reorders items and row lists so that position k holds old candidate order[k]; the
  // supports are expected to be in that order already (sorted along with `order`).
  void PermuteItemsAndRows(const uint32_t* order);
};
