#pragma once
#include <cstdint>
#include <span>
#include <vector>

struct TileCandidates;

// Every row's items as alphabet positions, ascending, built from the items' row lists.
class RowItems {
 public:
  // `top` is the top level with every item's rows, position p at index p.
  void Build(const TileCandidates& top, uint32_t numRows);
  std::span<const uint32_t> Row(uint32_t r) const {
    return {positions.data() + starts[r], starts[r + 1] - starts[r]};
  }
  uint32_t Length(uint32_t r) const { return starts[r + 1] - starts[r]; }

 private:
  std::vector<uint32_t> starts;
  std::vector<uint32_t> positions;
};
