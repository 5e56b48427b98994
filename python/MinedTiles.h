#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "croupier/TileOutput.h"

// The tiles of one mining call in the pattern file's order, with their items as the pattern
// file writes them, kept in flat arrays so that millions of tiles stay compact.
class MinedTiles : public TileOutput {
 public:
  MinedTiles() : PatternOutput(nullptr) {}

  void WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                    uint64_t area) override;

  size_t Count() const { return supports.size(); }
  std::span<const uint32_t> Items(size_t i) const;
  uint32_t Support(size_t i) const { return supports[i]; }
  uint64_t Area(size_t i) const { return areas[i]; }
  // Hands every tile to `out` as the miner handed it here.
  void WriteTo(TileOutput& out) const;

 private:
  std::vector<uint32_t> items;
  std::vector<size_t> starts{0};
  std::vector<uint32_t> supports;
  std::vector<uint64_t> areas;
};
