/*
 * Collects tiles one at a time and copies only those it keeps. For the best choices a bounded heap
 * has the lowest kept tile on top, so a newcomer is compared with that one alone. BestFirst sorts
 * a copy, so more tiles can be taken afterwards. In arrival order the same vector is a plain list,
 * never a heap.
 */
#include "picture/BestTiles.h"

#include <algorithm>

namespace {

// std::*_heap keeps the greatest on top; ranking lower tiles greater keeps the lowest there.
bool HigherThan(const Tile& a, const Tile& b) { return TileLowerThan(b, a); }

Tile Copy(const FoundTile& found) {
  Tile tile;
  tile.items.assign(found.items.begin(), found.items.end());
  tile.length = static_cast<uint32_t>(found.items.size());
  tile.support = found.support;
  tile.area = found.area;
  tile.rows.assign(found.rows.begin(), found.rows.end());
  return tile;
}

// Whether one of the tiles' item sets holds the other.
bool Nested(const Tile& a, const Tile& b) {
  // Sorted copies, because std::includes needs both ranges ascending. Equal sets count as nested.
  std::vector<uint32_t> x = a.items;
  std::vector<uint32_t> y = b.items;
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return std::includes(x.begin(), x.end(), y.begin(), y.end()) ||
         std::includes(y.begin(), y.end(), x.begin(), x.end());
}

}  // namespace

BestTiles::BestTiles(uint32_t count, Choice choice)
    : count(count), choice(choice), kept(choice == Choice::kNotNested ? count * kNestedPool : count) {}

void BestTiles::Take(const FoundTile& found) {
  // A count of 0 would make the empty heap look full, and TakeBest would read its front.
  if (count == 0) return;
  if (choice != Choice::kInOrder) return TakeBest(found);
  if (heap.size() < count) heap.push_back(Copy(found));
}

void BestTiles::TakeBest(const FoundTile& found) {
  const bool full = heap.size() == kept;
  if (full && found.area < heap.front().area) return;
  // An equal area needs the whole tile order to decide, still without copying rows. On a tie with
  // the lowest, the tile already kept stays.
  Tile tile = Copy(FoundTile{found.items, found.support, found.area, {}});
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
  if (choice == Choice::kInOrder) return heap;
  std::vector<Tile> tiles = heap;
  std::sort(tiles.begin(), tiles.end(), HigherThan);
  if (choice == Choice::kBest) return tiles;
  std::vector<Tile> shown;
  // Greedy from the best down; it can end with fewer than `count` tiles when the pool is mostly
  // nested.
  for (Tile& tile : tiles) {
    if (shown.size() == count) break;
    if (std::none_of(shown.begin(), shown.end(), [&](const Tile& s) { return Nested(s, tile); }))
      shown.push_back(std::move(tile));
  }
  return shown;
}
