/*
 * Appends tiles to a word vector as records of varying length and replays such records into
 * another sink.
 */
#include "mpi/TileRecords.h"

#include <algorithm>
#include <string>

namespace {

const size_t kHeaderWords = 4;

}  // namespace

// A tile with items {3, 8}, support 5 and area 10 appends 2, 5, 10, 0, 3, 8.
void TileRecordWriter::Take(const FoundTile& tile) {
  const size_t at = words.size();
  words.resize(at + kHeaderWords + tile.items.size());
  words[at] = static_cast<uint32_t>(tile.items.size());
  words[at + 1] = tile.support;
  words[at + 2] = static_cast<uint32_t>(tile.area);
  words[at + 3] = static_cast<uint32_t>(tile.area >> 32);
  std::copy(tile.items.begin(), tile.items.end(), words.begin() + at + kHeaderWords);
  ++numTiles;
}

size_t ReplayTileRecords(std::span<const uint32_t> words, TileSink& sink) {
  size_t at = 0;
  size_t count = 0;
  while (at < words.size()) {
    if (words.size() - at < kHeaderWords) throw std::string("tiles-mpi - Truncated tile record.");
    const uint32_t length = words[at];
    // Compares against what remains instead of adding to `at`, so a huge length cannot overflow
    // the check.
    if (words.size() - at - kHeaderWords < length)
      throw std::string("tiles-mpi - Truncated tile record.");
    FoundTile tile;
    tile.support = words[at + 1];
    tile.area = words[at + 2] | static_cast<uint64_t>(words[at + 3]) << 32;
    // The items are a view into `words`, so a sink that keeps them longer must copy them, as
    // TileRecordWriter does.
    tile.items = words.subspan(at + kHeaderWords, length);
    sink.Take(tile);
    at += kHeaderWords + length;
    ++count;
  }
  return count;
}
