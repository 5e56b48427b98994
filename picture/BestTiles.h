#pragma once
#include <cstdint>
#include <vector>

#include "search/Tile.h"
#include "search/TileSink.h"

// Keeps the best `count` tiles of a search, in tile order (area first), with their rows: the
// tiles a picture shows. Rows are copied only for tiles that get in.
class BestTiles : public TileSink {
 public:
  explicit BestTiles(uint32_t count) : count(count) {}

  void Take(const FoundTile& tile) override;
  bool WantsRows() const override { return count > 0; }

  // The kept tiles, best first.
  std::vector<Tile> BestFirst() const;

 private:
  uint32_t count;
  std::vector<Tile> heap;  // lowest on top
};
