#pragma once
#include <cstdint>

#include "croupier/PatternOutput.h"

class ItemTranslator;
class TileLineOutput;

// Where the tile miner hands its tiles: a pattern file or an in-memory collection.
class TileOutput : public virtual PatternOutput {
 public:
  TileOutput() : PatternOutput(nullptr) {}
  // `items` holds `length` item values, in the order they are to be written.
  virtual void WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                            uint64_t area) = 0;
  // A tiling's pick and the cells it newly covers; outputs without a place for that write
  // the tile.
  virtual void WritePick(uint32_t length, const uint32_t* items, uint32_t support, uint64_t area,
                         uint64_t) {
    WritePattern(length, items, support, area);
  }

  // Item values that stand for words (a basket dataset): the writers write the words of
  // `words` (not owned; null for numbers), escaped as their format needs.
  void SetItemWords(const ItemTranslator* words) { itemWords = words; }
  // An output of text lines that its sink may format itself; null for one that formats each
  // tile given to WritePattern.
  virtual TileLineOutput* AsLines() { return nullptr; }

 protected:
  const ItemTranslator* itemWords = nullptr;
};
