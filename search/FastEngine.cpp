#include "search/FastEngine.h"

#include <numeric>

void FastEngine::Loaded(const TileCandidates& top) {
  rowItems.Build(top, static_cast<uint32_t>(rowCounts.size()));
  projected.Load(top.count);
  existence.Reset(top.count);
  allRows.resize(rowCounts.size());
  std::iota(allRows.begin(), allRows.end(), 0u);
}

void FastEngine::BuildChildren(const TileCandidates& candidates, uint32_t idx,
                               TileCandidates& children) {
  projected.Changing(children);
  existence.Changing(children);
  if (projected.Cheaper(candidates, idx))
    projected.Build(candidates, idx, children, rowCounts);
  else
    MergeChildren(candidates, idx, children);
}

bool FastEngine::SubtreeMayRecord(const TileCandidates& level, uint32_t idx, uint32_t depth,
                                  uint64_t threshold) {
  const std::span<const uint32_t> rows = depth == 0 ? allRows : LevelRows(depth);
  return existence.Exists({&level, rows, idx, depth + 1, EffectiveThreshold(threshold),
                           settings.minLength, settings.maxLength, &Control().stopRequested});
}
