#pragma once
#include <cstdint>

#include "croupier/PatternOutput.h"

// Where the tile miner hands its tiles: a pattern file or an in-memory collection.
class TileOutput : public virtual PatternOutput {
 public:
  TileOutput() : PatternOutput(nullptr) {}
  // `items` holds `length` item values, in the order they are to be written.
  virtual void WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                            uint64_t area) = 0;
};
