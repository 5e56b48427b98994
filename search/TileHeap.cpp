#include "search/TileHeap.h"

#include <algorithm>

namespace {

// std::*_heap keeps the greatest element on top; the lowest area ranks greatest.
bool AreaAbove(const std::unique_ptr<Tile>& a, const std::unique_ptr<Tile>& b) {
  return a->area > b->area;
}

}  // namespace

void TileHeap::Push(std::unique_ptr<Tile> tile) {
  ++tilesOfArea[tile->area];
  heap.push_back(std::move(tile));
  std::push_heap(heap.begin(), heap.end(), AreaAbove);
}

void TileHeap::DropLowest() {
  std::pop_heap(heap.begin(), heap.end(), AreaAbove);
  heap.pop_back();
}

bool TileHeap::Add(std::unique_ptr<Tile> tile, uint32_t topk) {
  // Once topk tiles are kept, a tile below the worst kept area would be taken off again at
  // once, and one tying with it stays with every other tie.
  if (heap.size() >= topk && tile->area <= LowestArea()) {
    if (tile->area == LowestArea()) Push(std::move(tile));
    return true;
  }
  Push(std::move(tile));
  if (heap.size() <= topk) return false;
  // The lowest area goes whole while topk tiles or more lie above it; ties with the area
  // that stops it stay.
  for (;;) {
    const uint64_t lowest = LowestArea();
    const uint32_t ties = tilesOfArea[lowest];
    if (heap.size() - ties < topk) break;
    for (uint32_t i = 0; i < ties; ++i) DropLowest();
    tilesOfArea.erase(lowest);
  }
  return true;
}

std::vector<std::unique_ptr<Tile>> TileHeap::TakeAll() {
  std::vector<std::unique_ptr<Tile>> tiles = std::move(heap);
  Clear();
  std::sort(tiles.begin(), tiles.end(),
            [](const std::unique_ptr<Tile>& a, const std::unique_ptr<Tile>& b) {
              return TileLowerThan(*a, *b);
            });
  return tiles;
}

void TileHeap::Clear() {
  heap.clear();
  tilesOfArea.clear();
}
