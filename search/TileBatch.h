#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/TileSink.h"

// Tiles held back to be handed over later, in the order taken, packed into flat arrays.
class TileBatch : public TileSink {
 public:
  explicit TileBatch(bool withRows = false) : withRows(withRows) {}

  void Take(const FoundTile& tile) override;
  bool WantsRows() const override { return withRows; }

  // Hands the tiles to `sink` in the order taken, until `stop` (when given) is set; false
  // when that cut the hand-over short.
  bool HandTo(TileSink& sink, const std::atomic<bool>* stop = nullptr) const;
  bool IsEmpty() const { return entries.empty(); }
  // The memory the batch holds, its arrays' capacities.
  size_t Bytes() const;

 private:
  struct Entry {
    uint64_t area;
    uint32_t support;
    uint32_t numItems;
    uint32_t numRows;
  };

  bool withRows;
  std::vector<Entry> entries;
  std::vector<uint32_t> items;
  std::vector<uint32_t> rows;
};
