#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/TileSink.h"
#include "search/TileTextSink.h"

// Tiles held back to be handed over later, in the order taken, packed into one byte array.
// A search's tiles follow its walk, so each tile mostly repeats the items of the one before:
// a tile keeps only how many leading items it shares with it and its other items, all as
// variable-length numbers, a few bytes a tile. A batch for a sink that takes text holds the
// tiles' text instead, formatted by the sink on the thread that fills the batch, in room for
// `textRoom` characters taken at its first tile: text is several times larger than packed
// tiles, and growing by doubling would leave up to half of that room unused.
class TileBatch : public TileSink {
 public:
  explicit TileBatch(bool withRows = false, const TileTextSink* text = nullptr,
                     size_t textRoom = 0)
      : withRows(withRows), text(text), textRoom(textRoom) {}
  // A batch of `count` tiles packed by another batch's Packed(), as tiles-mpi sends them.
  TileBatch(std::vector<uint8_t> packed, size_t count, bool withRows)
      : withRows(withRows), bytes(std::move(packed)), count(count) {}

  void Take(const FoundTile& tile) override;
  bool WantsRows() const override { return withRows; }

  // Hands the tiles to `sink` in the order taken, until `stop` (when given) is set; false
  // when that cut the hand-over short. Text goes to the sink's text side at once.
  bool HandTo(TileSink& sink, const std::atomic<bool>* stop = nullptr) const;
  // Takes the bytes out (to be set aside elsewhere), keeping what else the batch knows, and
  // puts them back.
  std::vector<uint8_t> TakeBytes();
  void PutBytes(std::vector<uint8_t> taken) { bytes = std::move(taken); }
  bool IsEmpty() const { return bytes.empty(); }
  // The search's estimated work (WorkShare) done by the time the batch was filled, counted
  // when the batch is handed over.
  void AddWork(uint64_t done) { work += done; }
  uint64_t Work() const { return work; }
  size_t Count() const { return count; }
  const std::vector<uint8_t>& Packed() const { return bytes; }
  // Whether to hand the batch on before it grows: packed, at `batchBytes` of memory; text,
  // once the longest line so far may not fit in its room.
  bool Full(size_t batchBytes) const {
    if (text == nullptr) return Bytes() >= batchBytes;
    return bytes.capacity() - bytes.size() < line.size();
  }
  // The memory the batch holds.
  size_t Bytes() const {
    return bytes.capacity() + lastItems.capacity() * sizeof(uint32_t) + line.capacity();
  }

 private:
  void Put(uint64_t value);
  void Pack(const FoundTile& tile);
  void Format(const FoundTile& tile);
  bool HandOverTiles(TileSink& sink, const std::atomic<bool>* stop) const;

  bool withRows;
  const TileTextSink* text = nullptr;
  size_t textRoom = 0;
  std::vector<uint8_t> bytes;
  size_t count = 0;
  uint64_t work = 0;
  uint32_t maxLength = 0;
  // The items of the tile taken last; a text batch's scratch.
  std::vector<uint32_t> lastItems;
  // Where a text batch formats a tile before it is appended.
  std::vector<char> line;
};
