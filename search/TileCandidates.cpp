/*
 * Resizes, removes and reorders a level's candidates while keeping their row storage for reuse.
 */
#include "search/TileCandidates.h"

void TileCandidates::Reserve(uint32_t n) {
  if (items.size() >= n) return;
  items.resize(n);
  supports.resize(n);
  spareItems.resize(n);
  rowLists.resize(n);
  spareRowLists.resize(n);
}

void TileCandidates::RemoveByLast(uint32_t i) {
  const uint32_t last = count - 1;
  items[i] = items[last];
  supports[i] = supports[last];
  rowLists[i].swap(rowLists[last]);
  count = last;
}

void TileCandidates::PermuteItemsAndRows(const uint32_t* order) {
  for (uint32_t k = 0; k < count; ++k) {
    spareItems[k] = items[order[k]];
    // `order` must name each position below `count` once, since the swap takes the list out of its
    // old place.
    spareRowLists[k].swap(rowLists[order[k]]);
  }
  items.swap(spareItems);
  rowLists.swap(spareRowLists);
}
