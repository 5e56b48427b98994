#pragma once
#include "search/FoundTile.h"

// Receives the tiles of a search in their final output order: depth-first order for
// topk = 0, else the kept tiles lowest first.
class TileSink {
 public:
  virtual ~TileSink() = default;
  virtual void Take(const FoundTile& tile) = 0;
  // Collecting rows costs time and, for top-k, memory; engines fill them only when asked.
  virtual bool WantsRows() const { return false; }
};
