#include "search/FastEngine.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "db/Database.h"
#include "search/ItemRows.h"
#include "search/TileCandidates.h"

namespace {

// Whether every row is counted once per item it holds, as the bit sets count it.
bool RowsListedOnce(const TileCandidates& top, std::span<const uint32_t> rowLengths) {
  uint64_t listed = 0;
  for (uint32_t p = 0; p < top.count; ++p) {
    const std::span<const uint32_t> rows = top.Rows(p);
    if (std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<>()) != rows.end())
      return false;
    listed += rows.size();
  }
  return listed == std::accumulate(rowLengths.begin(), rowLengths.end(), uint64_t{0});
}

}  // namespace

SearchOutcome FastEngine::Run(const Database& database, const SearchSettings& runSettings,
                              TileSink& sink, SearchControl& control) {
  if (DenseSearch::Suits(database)) {
    TileCandidates top;
    std::vector<uint32_t> rowLengths;
    LoadItemRows(database, top, rowLengths);
    if (RowsListedOnce(top, rowLengths)) {
      const uint32_t* alphabet = database.GetAlphabet();
      return dense.Run(top, {alphabet, database.GetAlphabetSize()}, database.GetNumRows(),
                       runSettings, sink, control);
    }
  }
  return LiteralSearch::Run(database, runSettings, sink, control);
}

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
