#pragma once
#include <cstdint>
#include <span>

// What a search looking for one best tile knows while it walks: a subtree whose tiles cannot
// beat the best one so far need not be searched.
class SubtreeBound {
 public:
  virtual ~SubtreeBound() = default;
  // No tile of a smaller area can beat the best so far.
  virtual uint64_t AreaFloor() const = 0;
  // Whether a tile within `rows` (the rows of the tile whose subtree is next) may beat it.
  virtual bool MayBeatWithin(std::span<const uint32_t> rows) const = 0;
};
