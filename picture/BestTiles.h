#pragma once
#include <cstdint>
#include <vector>

#include "search/Tile.h"
#include "search/TileSink.h"

// Keeps the tiles a picture shows, with their rows: rows are copied only for tiles that get
// in.
class BestTiles : public TileSink {
 public:
  enum class Choice {
    kBest,       // the best `count` in tile order (area first)
    kNotNested,  // the best of which none is a subset of another shown
    kInOrder,    // the first `count` that arrive (a tiling's picks)
  };
  // Nested tiles are passed over among this many times `count` of the best.
  static constexpr uint32_t kNestedPool = 64;

  explicit BestTiles(uint32_t count, Choice choice = Choice::kBest);

  void Take(const FoundTile& tile) override;
  bool WantsRows() const override { return count > 0; }

  // The kept tiles, best first (in arrival order for kInOrder).
  std::vector<Tile> BestFirst() const;

 private:
  void TakeBest(const FoundTile& tile);

  uint32_t count;
  Choice choice;
  uint32_t kept;  // how many tiles the heap holds at most
  std::vector<Tile> heap;  // lowest on top; for kInOrder the tiles in order
};
