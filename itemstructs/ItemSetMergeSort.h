#pragma once
#include <cstdint>
#include <vector>

class ItemSet;

namespace item_set_merge_sort {

// Top-down merge sort. Only a left element that strictly comes first is taken before the right
// one, which leaves equal item sets reversed.
template <class ComesBefore>
void SortRange(ItemSet** sets, ItemSet** scratch, uint32_t lo, uint32_t hi,
               const ComesBefore& before) {
  if (lo >= hi) return;
  const uint32_t mid = lo + (hi - lo) / 2;
  SortRange(sets, scratch, lo, mid, before);
  SortRange(sets, scratch, mid + 1, hi, before);
  const uint32_t leftCount = mid - lo + 1;
  for (uint32_t i = 0; i < leftCount; ++i) scratch[i] = sets[lo + i];
  uint32_t l = 0, r = mid + 1, out = lo;
  while (l < leftCount && r <= hi) {
    if (before(scratch[l], sets[r]))
      sets[out++] = scratch[l++];
    else
      sets[out++] = sets[r++];
  }
  while (l < leftCount) sets[out++] = scratch[l++];
}

}  // namespace item_set_merge_sort

// Sorts `count` item sets by `before(a, b)` (whether a comes first); item sets ranked equal
// come out in the reverse of their input order.
template <class ComesBefore>
void MergeSortReversingTies(ItemSet** sets, uint32_t count, const ComesBefore& before) {
  if (count == 0) return;
  std::vector<ItemSet*> scratch((static_cast<uint64_t>(count) + 1) / 2);
  item_set_merge_sort::SortRange(sets, scratch.data(), 0, count - 1, before);
}
