#include "picture/BestTiles.h"

#include <algorithm>

namespace {

// std::*_heap keeps the greatest on top; ranking lower tiles greater keeps the lowest there.
bool HigherThan(const Tile& a, const Tile& b) { return TileLowerThan(b, a); }

}  // namespace

void BestTiles::Take(const FoundTile& found) {
  if (count == 0) return;
  const bool full = heap.size() == count;
  if (full && found.area < heap.front().area) return;
  Tile tile;
  tile.items.assign(found.items.begin(), found.items.end());
  tile.length = static_cast<uint32_t>(found.items.size());
  tile.support = found.support;
  tile.area = found.area;
  if (full && !TileLowerThan(heap.front(), tile)) return;
  tile.rows.assign(found.rows.begin(), found.rows.end());
  if (full) {
    std::pop_heap(heap.begin(), heap.end(), HigherThan);
    heap.pop_back();
  }
  heap.push_back(std::move(tile));
  std::push_heap(heap.begin(), heap.end(), HigherThan);
}

std::vector<Tile> BestTiles::BestFirst() const {
  std::vector<Tile> tiles = heap;
  std::sort(tiles.begin(), tiles.end(), HigherThan);
  return tiles;
}
