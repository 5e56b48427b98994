#pragma once
#include <cstdint>
#include <vector>

struct TileCandidates;

// Maps alphabet positions to candidate indexes of one search level. The map follows the
// level it was made for until Changing() says that level's candidates change.
class LevelSlots {
 public:
  void Reset(uint32_t alphabetSize);
  // Maps `level` unless it is mapped already; true when it had to be mapped afresh.
  bool Map(const TileCandidates& level);
  void Changing(const TileCandidates& level) {
    if (mapped == &level) mapped = nullptr;
  }
  // Whether alphabet position p is a candidate of the mapped level, and which.
  bool SlotOf(uint32_t p, uint32_t& slot) const {
    slot = entries[p].slot;
    return entries[p].stamp == stamp;
  }

 private:
  // Side by side, so that a look-up reads one place.
  struct Entry {
    uint32_t stamp = 0;
    uint32_t slot = 0;
  };
  const TileCandidates* mapped = nullptr;
  uint32_t stamp = 0;
  std::vector<Entry> entries;
};
