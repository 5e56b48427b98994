/*
 * Appends mined tiles to flat arrays, and gives them back by index or replays them in order into
 * another output.
 */
#include "MinedTiles.h"

void MinedTiles::WritePattern(uint32_t length, const uint32_t* tileItems, uint32_t support,
                              uint64_t area) {
  items.insert(items.end(), tileItems, tileItems + length);
  // Holds one entry more than there are tiles: after tiles of 3 and 2 items it is {0, 3, 5}, so
  // tile 1 is items 3 and 4.
  starts.push_back(items.size());
  supports.push_back(support);
  areas.push_back(area);
  ++numPatterns;
  Tick();
}

std::span<const uint32_t> MinedTiles::Items(size_t i) const {
  return {items.data() + starts[i], starts[i + 1] - starts[i]};
}

void MinedTiles::WriteTo(TileOutput& out) const {
  for (size_t i = 0; i < Count(); ++i) {
    const std::span<const uint32_t> tile = Items(i);
    out.WritePattern(static_cast<uint32_t>(tile.size()), tile.data(), supports[i], areas[i]);
  }
}
