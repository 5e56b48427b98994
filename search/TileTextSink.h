#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "search/FoundTile.h"

// The side of a sink that takes its tiles as its own text. FormatTile may run on any thread,
// on several at once, so that the threads that find tiles also format them; TakeText runs
// where the sink's Take would, and only writes.
class TileTextSink {
 public:
  // The most characters FormatTile writes for a tile of `length` items.
  virtual size_t MaxTextBytes(uint32_t length) const = 0;
  // Writes the tile's text at `at` and returns its end; `scratch` belongs to the caller.
  virtual char* FormatTile(char* at, const FoundTile& tile,
                           std::vector<uint32_t>& scratch) const = 0;
  // The text of `count` tiles in order, the longest of them `maxLength` items long.
  virtual void TakeText(std::span<const char> text, uint64_t count, uint32_t maxLength) = 0;

 protected:
  ~TileTextSink() = default;
};
