#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/TileSink.h"

// Tiles held back to be handed over later, in the order taken, packed into one byte array.
// A search's tiles follow its walk, so each tile mostly repeats the items of the one before:
// a tile keeps only how many leading items it shares with it and its other items, all as
// variable-length numbers, a few bytes a tile.
class TileBatch : public TileSink {
 public:
  explicit TileBatch(bool withRows = false) : withRows(withRows) {}
  // A batch of `count` tiles packed by another batch's Packed(), as tiles-mpi sends them.
  TileBatch(std::vector<uint8_t> packed, size_t count, bool withRows)
      : withRows(withRows), bytes(std::move(packed)), count(count) {}

  void Take(const FoundTile& tile) override;
  bool WantsRows() const override { return withRows; }

  // Hands the tiles to `sink` in the order taken, until `stop` (when given) is set; false
  // when that cut the hand-over short.
  bool HandTo(TileSink& sink, const std::atomic<bool>* stop = nullptr) const;
  bool IsEmpty() const { return bytes.empty(); }
  // The search's estimated work (WorkShare) done by the time the batch was filled, counted
  // when the batch is handed over.
  void AddWork(uint64_t done) { work += done; }
  uint64_t Work() const { return work; }
  size_t Count() const { return count; }
  const std::vector<uint8_t>& Packed() const { return bytes; }
  // The memory the batch holds.
  size_t Bytes() const { return bytes.capacity() + lastItems.capacity() * sizeof(uint32_t); }

 private:
  void Put(uint64_t value);

  bool withRows;
  std::vector<uint8_t> bytes;
  size_t count = 0;
  uint64_t work = 0;
  // The items of the tile taken last.
  std::vector<uint32_t> lastItems;
};
