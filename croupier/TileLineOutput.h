#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "croupier/TileLines.h"
#include "search/FoundTile.h"

class ItemTranslator;

// An output whose tiles are lines that TileLines formats: its sink formats them straight into
// the output's buffer, or hands over the text that other threads formatted.
class TileLineOutput {
 public:
  // The output's lines for tiles of the item codes `codes`, translated by `translator` when
  // given; null when the lines cannot be made for them.
  virtual std::unique_ptr<const TileLines> MakeLines(std::span<const uint32_t> codes,
                                                     const ItemTranslator* translator) const = 0;
  // One tile, formatted by `lines`; false once a write has failed, which the caller then
  // need not ask about tile by tile.
  virtual bool WriteLine(const TileLines& lines, const FoundTile& tile,
                         std::vector<uint32_t>& scratch) = 0;
  // The lines of `count` tiles.
  virtual void WriteLines(std::span<const char> text, uint64_t count) = 0;

 protected:
  ~TileLineOutput() = default;
};
