#include "mpi/ChunkWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mpi/TaskMessages.h"
#include "search/TileTextSink.h"

namespace {

// A pattern file in miniature: one line a tile, items then support, written in order.
class TextCollector : public TileSink, public TileTextSink {
 public:
  explicit TextCollector(int failAt = -1) : failAt(failAt) {}
  void Take(const FoundTile& tile) override {
    std::vector<char> line(MaxTextBytes(static_cast<uint32_t>(tile.items.size())));
    std::vector<uint32_t> scratch;
    Add(std::string(line.data(), FormatTile(line.data(), tile, scratch)), 1);
  }
  TileTextSink* AsText() override { return this; }
  size_t MaxTextBytes(uint32_t length) const override { return 12 * (length + 1) + 1; }
  char* FormatTile(char* at, const FoundTile& tile, std::vector<uint32_t>&) const override {
    for (uint32_t item : tile.items) at += std::snprintf(at, 12, "%u ", item);
    return at + std::snprintf(at, 13, "(%u)\n", tile.support);
  }
  void TakeText(std::span<const char> text, uint64_t count, uint32_t) override {
    Add(std::string(text.begin(), text.end()), count);
  }

  std::string text;
  uint64_t tiles = 0;
  int failures = 0;

 private:
  void Add(const std::string& more, uint64_t count) {
    if (failAt >= 0 && tiles + count > static_cast<uint64_t>(failAt)) {
      ++failures;
      throw std::string("disk full");
    }
    text += more;
    tiles += count;
  }
  const int failAt;
};

// `chunks` chunks of tiles {c, c + t} with support 100 c + t, as a slot sends them.
std::vector<std::vector<uint8_t>> Chunks(uint32_t chunks, uint32_t tilesEach) {
  std::vector<std::vector<uint8_t>> all;
  for (uint32_t c = 0; c < chunks; ++c) {
    TileBatch batch;
    for (uint32_t t = 0; t < tilesEach; ++t) {
      const uint32_t items[2] = {c, c + t};
      FoundTile tile;
      tile.items = items;
      tile.support = 100 * c + t;
      tile.area = 2 * tile.support;
      batch.Take(tile);
    }
    std::vector<uint8_t> bytes;
    StartChunk(bytes, {c, mpiprotocol::ChunkKind::kTiles, tilesEach});
    bytes.insert(bytes.end(), batch.Packed().begin(), batch.Packed().end());
    all.push_back(std::move(bytes));
  }
  return all;
}

// With `keptFrom`, the chunks from there on are first kept, the last first, as rank 0 keeps
// those of later tasks while the first runs, and written in order after the others.
std::string WrittenBy(uint32_t formatters, const std::vector<std::vector<uint8_t>>& chunks,
                      size_t keptFrom = SIZE_MAX) {
  TextCollector out;
  SearchControl control;
  {
    ChunkWriter writer(out, control, formatters);
    std::vector<ChunkWriter::Kept> kept;
    for (size_t c = chunks.size(); c-- > std::min(keptFrom, chunks.size());)
      kept.insert(kept.begin(), writer.Keep(chunks[c]));
    for (size_t c = 0; c < std::min(keptFrom, chunks.size()); ++c) writer.Write(chunks[c]);
    for (ChunkWriter::Kept& chunk : kept) writer.Write(std::move(chunk));
    writer.Finish();
  }
  EXPECT_EQ(control.tilesFound, out.tiles);
  return out.text;
}

// However many threads format ahead, and whichever chunks they format before their turn,
// the text is the chunks' tiles in the order written.
TEST(ChunkWriter, FormattersKeepTheOrderGiven) {
  const std::vector<std::vector<uint8_t>> chunks = Chunks(200, 30);
  const std::string inOrder = WrittenBy(0, chunks);
  ASSERT_EQ(inOrder.substr(0, 15), "0 0 (0)\n0 1 (1)");
  for (size_t keptFrom : {size_t{0}, size_t{1}, size_t{150}, SIZE_MAX})
    for (uint32_t formatters : {0u, 1u, 3u, 8u})
      EXPECT_EQ(WrittenBy(formatters, chunks, keptFrom), inOrder)
          << formatters << " formatters, kept from " << keptFrom;
}

// A write that fails ends the writer: Finish throws what it threw, what came before it is
// written in order, and nothing is tried after it.
TEST(ChunkWriter, AFailedWriteIsRethrown) {
  const std::vector<std::vector<uint8_t>> chunks = Chunks(50, 10);
  const std::string whole = WrittenBy(0, chunks);
  for (uint32_t formatters : {0u, 3u}) {
    SCOPED_TRACE(std::to_string(formatters) + " formatters");
    TextCollector out(/*failAt=*/95);
    SearchControl control;
    ChunkWriter writer(out, control, formatters);
    for (const std::vector<uint8_t>& chunk : chunks) writer.Write(chunk);
    try {
      writer.Finish();
      ADD_FAILURE() << "no failure";
    } catch (const std::string& error) {
      EXPECT_EQ(error, "disk full");
    }
    EXPECT_EQ(out.failures, 1);
    EXPECT_GE(out.tiles, 90u);
    EXPECT_EQ(out.text, whole.substr(0, out.text.size()));
  }
}

}  // namespace
