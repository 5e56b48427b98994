#include "search/TileHeap.h"

#include <algorithm>

namespace {

// std::*_heap keeps the greatest element on top; heapCompare ranks the lowest tile greatest.
struct ByHeapCompare {
  TileHeap::Compare compare;
  bool operator()(const std::unique_ptr<Tile>& a, const std::unique_ptr<Tile>& b) const {
    return compare(a.get(), b.get());
  }
};

}  // namespace

void TileHeap::Push(std::unique_ptr<Tile> tile) {
  heap.push_back(std::move(tile));
  std::push_heap(heap.begin(), heap.end(), ByHeapCompare{heapCompare});
}

std::unique_ptr<Tile> TileHeap::TakeLowest() {
  std::pop_heap(heap.begin(), heap.end(), ByHeapCompare{heapCompare});
  std::unique_ptr<Tile> lowest = std::move(heap.back());
  heap.pop_back();
  return lowest;
}

bool TileHeap::Add(std::unique_ptr<Tile> tile, uint32_t topk) {
  // Once topk tiles are kept, a tile below the worst kept area would be taken off again at
  // once, and one tying with it would stay with every other tie: the trim below ends in the
  // same tiles, so skip it. Only the kept tiles are observable, never their order in the heap.
  if (heap.size() >= topk && tile->area <= Lowest().area) {
    if (tile->area == Lowest().area) Push(std::move(tile));
    return true;
  }
  Push(std::move(tile));
  if (heap.size() <= topk) return false;
  std::vector<std::unique_ptr<Tile>> removed;
  while (heap.size() > topk) removed.push_back(TakeLowest());
  // Ties with the new lowest area stay; the last one taken off is the first to go back.
  while (!removed.empty()) {
    std::unique_ptr<Tile> candidate = std::move(removed.back());
    removed.pop_back();
    if (candidate->area == Lowest().area) Push(std::move(candidate));
  }
  return true;
}
