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
    slot = slots[p];
    return stamps[p] == stamp;
  }

 private:
  const TileCandidates* mapped = nullptr;
  uint32_t stamp = 0;
  std::vector<uint32_t> stamps;
  std::vector<uint32_t> slots;
};
