#include "search/LevelSlots.h"

#include "search/TileCandidates.h"

void LevelSlots::Reset(uint32_t alphabetSize) {
  mapped = nullptr;
  stamp = 0;
  stamps.assign(alphabetSize, 0);
  slots.assign(alphabetSize, 0);
}

bool LevelSlots::Map(const TileCandidates& level) {
  if (mapped == &level) return false;
  mapped = &level;
  ++stamp;
  for (uint32_t j = 0; j < level.count; ++j) {
    stamps[level.items[j]] = stamp;
    slots[level.items[j]] = j;
  }
  return true;
}
