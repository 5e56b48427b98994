#pragma once
#include "search/FoundTile.h"

class TileTextSink;

// Receives the tiles of a search in their final output order: depth-first order for
// topk = 0, else the kept tiles lowest first.
class TileSink {
 public:
  virtual ~TileSink() = default;
  virtual void Take(const FoundTile& tile) = 0;
  // Collecting rows costs time and, for top-k, memory; engines fill them only when asked.
  virtual bool WantsRows() const { return false; }
  // A sink that takes tiles as text, formatted by the threads that find them; null when it
  // takes them one by one only.
  virtual TileTextSink* AsText() { return nullptr; }
};
