#include "search/FastEngine.h"

bool FastEngine::SubtreeMayRecord(const TileCandidates& parent, uint32_t idx,
                                  const TileCandidates& children, uint32_t depth,
                                  uint64_t threshold) {
  return existence.Exists({parent.Rows(idx), &children, depth + 1, EffectiveThreshold(threshold),
                           settings.minLength, settings.maxLength});
}
