#include "search/ProjectedChildren.h"

#include "search/TileCandidates.h"

void ProjectedChildren::Load(uint32_t alphabetSize) {
  slots.Reset(alphabetSize);
  tally.assign(alphabetSize, 0);
  childOf.assign(alphabetSize, 0);
}

bool ProjectedChildren::Cheaper(const TileCandidates& candidates, uint32_t idx) const {
  uint64_t merging = 0;
  for (uint32_t j = idx + 1; j < candidates.count; ++j)
    merging += candidates.supports[idx] + candidates.supports[j];
  uint64_t projecting = 0;
  for (uint32_t r : candidates.Rows(idx)) projecting += rows.Length(r);
  // Two passes with scattered writes against one streaming pass per pair.
  return 3 * projecting < merging;
}

void ProjectedChildren::Build(const TileCandidates& candidates, uint32_t idx, uint32_t depth,
                              TileCandidates& children, std::vector<uint32_t>& rowCounts) {
  const bool narrowedHere = rows.NarrowedAt(depth);
  slots.Map(candidates);
  const std::span<const uint32_t> base = candidates.Rows(idx);
  std::fill(tally.begin() + idx + 1, tally.begin() + candidates.count, 0);
  for (uint32_t r : base)
    rows.VisitFrom(r, idx + 1, narrowedHere, slots, [&](uint32_t j) { ++tally[j]; });

  children.Clear();
  children.Reserve(candidates.count - idx - 1);
  for (uint32_t j = idx + 1; j < candidates.count; ++j) {
    if (tally[j] == 0) continue;
    const uint32_t c = children.count++;
    childOf[j] = c;
    children.items[c] = candidates.items[j];
    children.supports[c] = 0;
    if (children.rowLists[c].size() < tally[j]) children.rowLists[c].resize(tally[j]);
  }
  for (uint32_t r : base)
    rows.VisitFrom(r, idx + 1, narrowedHere, slots, [&](uint32_t j) {
      const uint32_t c = childOf[j];
      children.rowLists[c][children.supports[c]++] = r;
      ++rowCounts[r];
    });
}
