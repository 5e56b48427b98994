#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "search/RowItems.h"

struct TileCandidates;

// Decides from a tile's rows whether its item set is closed (no further item is in all of its
// rows) and whether any item set the search reaches below it can be: an item outside the set
// and its remaining candidates that every row holds stays addable to everything below.
class ClosureCheck {
 public:
  enum class Verdict {
    Closed,
    NotClosed,        // some item could still join below: sets there may be closed
    NoneClosedBelow,  // neither the tile nor any set below it is closed
  };

  // `top` is the top level with every item's rows, position p at index p. With `bitSets`
  // every item's rows are also kept as a bit set, for JudgeStacked.
  void Build(const TileCandidates& top, uint32_t numRows, bool bitSets);
  // A worker's check: reads the rows `planner` built (if it built any), with scratch of its
  // own.
  void Share(const ClosureCheck& planner);
  // `rows` ascending and not empty; `items` the tile's alphabet positions, `ahead` the
  // positions that may still extend it. With no `ahead` every added item counts as outside.
  Verdict Judge(std::span<const uint32_t> rows, std::span<const uint32_t> items,
                std::span<const uint32_t> ahead);
  // The same for a depth-first walk over bit sets: the tile is the tile judged last at
  // depth - 1, extended by its last item `items.back()`.
  Verdict JudgeStacked(std::span<const uint32_t> items, std::span<const uint32_t> ahead);

 private:
  enum : uint8_t { kOutside, kInTile, kAhead };
  struct Shared {
    RowItems rowItems;
    uint32_t numItems = 0;
    uint32_t words = 0;
    std::vector<uint64_t> itemBits;  // per position, `words` words
  };
  void Mark(std::span<const uint32_t> positions, uint8_t mark);
  // Judges `common` once CommonItems has filled it.
  Verdict Decide(std::span<const uint32_t> items, std::span<const uint32_t> ahead);
  // These leave in `common` the items besides the tile's that all of its rows hold.
  void CommonItems(std::span<const uint32_t> rows);
  void CommonItems(const uint64_t* rowBits);

  std::shared_ptr<const Shared> shared;
  std::vector<uint8_t> marks;
  std::vector<uint32_t> common;
  std::vector<uint32_t> kept;
  std::vector<uint64_t> stack;  // per depth, the rows of the tile judged there
};
