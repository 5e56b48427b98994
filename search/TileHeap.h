#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "search/Tile.h"

// The best tiles by area, plus every tile tying with the worst kept one; lowest on top.
class TileHeap {
 public:
  using Compare = bool (*)(const Tile*, const Tile*);

  explicit TileHeap(Compare compare = TileHeapCompare) : heapCompare(compare) {}

  // Adds `tile` and trims the heap to `topk` tiles and their ties; true when it trimmed, after
  // which the lowest kept area is the new threshold for deeper search.
  bool Add(std::unique_ptr<Tile> tile, uint32_t topk);
  bool IsEmpty() const { return heap.empty(); }
  size_t GetSize() const { return heap.size(); }
  const Tile& Lowest() const { return *heap.front(); }
  std::unique_ptr<Tile> TakeLowest();
  void Clear() { heap.clear(); }

 private:
  void Push(std::unique_ptr<Tile> tile);

  std::vector<std::unique_ptr<Tile>> heap;
  Compare heapCompare;
};
