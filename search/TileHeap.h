#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "search/Tile.h"

// The best tiles by area, plus every tile tying with the worst kept one. They are kept in a
// heap by area alone with a count per area, so that a trim takes whole areas off at once:
// the ties at the lowest area, which stay, are never taken off and put back. Their tile
// order is made once, when they are taken out.
class TileHeap {
 public:
  // Adds `tile` and trims the heap to `topk` tiles and their ties; true when it trimmed, after
  // which the lowest kept area is the new threshold for deeper search.
  bool Add(std::unique_ptr<Tile> tile, uint32_t topk);
  bool IsEmpty() const { return heap.empty(); }
  size_t GetSize() const { return heap.size(); }
  uint64_t LowestArea() const { return heap.front()->area; }
  // Every kept tile, lowest first in tile order (TileLowerThan); leaves the heap empty.
  std::vector<std::unique_ptr<Tile>> TakeAll();
  void Clear();

 private:
  void Push(std::unique_ptr<Tile> tile);
  void DropLowest();

  std::vector<std::unique_ptr<Tile>> heap;  // lowest area on top
  std::unordered_map<uint64_t, uint32_t> tilesOfArea;
};
