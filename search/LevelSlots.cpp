/*
 * Marks a level's entries with a fresh stamp, so entries of earlier levels stop matching without
 * being cleared.
 */
#include "search/LevelSlots.h"

#include "search/TileCandidates.h"

void LevelSlots::Reset(uint32_t alphabetSize) {
  mapped = nullptr;
  stamp = 0;
  entries.assign(alphabetSize, Entry{});
}

bool LevelSlots::Map(const TileCandidates& level) {
  if (mapped == &level) return false;
  mapped = &level;
  ++stamp;
  for (uint32_t j = 0; j < level.count; ++j) {
    entries[level.items[j]] = {stamp, j};
  }
  return true;
}
