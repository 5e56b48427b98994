#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "search/TileSink.h"

// The rows of every tile of a search, in the order the tiles arrive, packed in flat arrays:
// what mine(keep_rows=True) keeps beside the tiles for Tile.rows.
class KeptRows : public TileSink {
 public:
  void Take(const FoundTile& tile) override;
  bool WantsRows() const override { return true; }

  // The ascending row indexes of tile i.
  std::span<const uint32_t> Rows(size_t i) const;

 private:
  std::vector<uint32_t> rows;
  std::vector<size_t> starts{0};
};
