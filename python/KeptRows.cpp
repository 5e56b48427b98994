/*
 * Appends each tile's rows to one array; consecutive offsets bound each tile's share.
 */
#include "KeptRows.h"

void KeptRows::Take(const FoundTile& tile) {
  rows.insert(rows.end(), tile.rows.begin(), tile.rows.end());
  starts.push_back(rows.size());
}

std::span<const uint32_t> KeptRows::Rows(size_t i) const {
  return {rows.data() + starts[i], starts[i + 1] - starts[i]};
}
