#include "search/ProjectedChildren.h"

#include "search/TileCandidates.h"

void ProjectedChildren::Load(uint32_t alphabetSize) {
  slots.Reset(alphabetSize);
  rowsOf.assign(alphabetSize, {});
  shared.assign(alphabetSize, 0);
  writeAt.assign(alphabetSize, nullptr);
}

bool ProjectedChildren::Cheaper(const TileCandidates& candidates, uint32_t idx,
                                uint32_t depth) const {
  uint64_t merging = 0;
  for (uint32_t j = idx + 1; j < candidates.count; ++j)
    merging += candidates.supports[idx] + candidates.supports[j];
  // A narrowed row is read only as far as the candidates after idx, which its level keeps.
  const uint64_t projecting = rows.ItemsFrom(depth, idx, candidates.Rows(idx));
  // Two passes with scattered writes against one streaming pass per pair.
  return 3 * projecting < merging;
}

void ProjectedChildren::Build(const TileCandidates& candidates, uint32_t idx, uint32_t depth,
                              TileCandidates& children, std::vector<uint32_t>& rowCounts,
                              std::span<const uint32_t> sharedByRank) {
  const bool narrowedHere = rows.NarrowedAt(depth);
  slots.Map(candidates);
  const std::span<const uint32_t> rowsOfIdx = candidates.Rows(idx);
  if (!sharedByRank.empty() && narrowedHere)
    TakeShared(candidates, idx, depth, sharedByRank, rowCounts);
  else
    CountShared(rowsOfIdx, idx, narrowedHere, rowCounts);
  // Each list is sized once to what it shares: growing them row by row cost an allocation
  // and a copy at every doubling, more than reading the rows twice.
  for (uint32_t j = idx + 1; j < candidates.count; ++j) {
    rowsOf[j].resize(shared[j]);
    writeAt[j] = rowsOf[j].data();
  }
  uint32_t** const cursors = writeAt.data();
  for (uint32_t r : rowsOfIdx)
    rows.VisitFrom(r, idx + 1, narrowedHere, slots, [&](uint32_t j) { *cursors[j]++ = r; });
  children.Clear();
  children.Reserve(candidates.count - idx - 1);
  for (uint32_t j = idx + 1; j < candidates.count; ++j) {
    if (shared[j] == 0) continue;
    const uint32_t c = children.count++;
    children.items[c] = candidates.items[j];
    children.supports[c] = shared[j];
    shared[j] = 0;
    // The child takes the list; its old one, emptied, serves the next projection.
    children.rowLists[c].swap(rowsOf[j]);
    rowsOf[j].clear();
  }
}

void ProjectedChildren::CountShared(std::span<const uint32_t> rowsOfIdx, uint32_t idx,
                                    bool narrowedHere, std::vector<uint32_t>& rowCounts) {
  // Through a local pointer, so that the stores do not reload the member for each item.
  uint32_t* const tallies = shared.data();
  for (uint32_t r : rowsOfIdx) {
    uint32_t held = 0;
    rows.VisitFrom(r, idx + 1, narrowedHere, slots, [&](uint32_t j) {
      ++tallies[j];
      ++held;
    });
    rowCounts[r] += held;
  }
}

void ProjectedChildren::TakeShared(const TileCandidates& candidates, uint32_t idx, uint32_t depth,
                                   std::span<const uint32_t> sharedByRank,
                                   std::vector<uint32_t>& rowCounts) {
  const uint32_t last = candidates.count - 1;
  for (uint32_t j = idx + 1; j <= last; ++j) shared[j] = sharedByRank[last - j];
  const std::span<const uint32_t> rowsOfIdx = candidates.Rows(idx);
  const std::span<const uint32_t> following = rows.Followers(depth, idx);
  for (size_t k = 0; k < rowsOfIdx.size(); ++k) rowCounts[rowsOfIdx[k]] += following[k];
}
