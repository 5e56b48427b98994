#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct TileCandidates;

// Every row's items as alphabet positions, ascending, built from the items' row lists. A copy
// shares the built index, which is never changed: a search's workers read their planner's
// instead of holding one each.
class RowItems {
 public:
  // `top` is the top level with every item's rows, position p at index p.
  void Build(const TileCandidates& top, uint32_t numRows);
  // The same when the number of items in every row is known: `rowLengths` must be what the
  // row lists add up to.
  void Build(const TileCandidates& top, std::span<const uint32_t> rowLengths);
  std::span<const uint32_t> Row(uint32_t r) const {
    return {positions + starts[r], starts[r + 1] - starts[r]};
  }
  uint32_t Length(uint32_t r) const { return starts[r + 1] - starts[r]; }

 private:
  struct Index {
    std::vector<uint32_t> starts;
    std::vector<uint32_t> positions;
  };
  std::shared_ptr<const Index> index;
  // Into *index, read on every row visit.
  const uint32_t* starts = nullptr;
  const uint32_t* positions = nullptr;
};
