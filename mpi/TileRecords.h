#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "search/TileSink.h"

// Tiles packed as 32-bit words for sending between ranks: per tile its length, support, the
// area's two halves and the items in search order. Rows are not sent.
class TileRecordWriter : public TileSink {
 public:
  void Take(const FoundTile& tile) override;
  std::vector<uint32_t>& Words() { return words; }
  size_t NumTiles() const { return numTiles; }
  void Clear() {
    words.clear();
    numTiles = 0;
  }

 private:
  std::vector<uint32_t> words;
  size_t numTiles = 0;
};

// Hands the tiles packed in `words` to `sink` in their packed order and returns how many.
// Throws a message when the words do not hold whole records.
size_t ReplayTileRecords(std::span<const uint32_t> words, TileSink& sink);
