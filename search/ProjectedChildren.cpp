#include "search/ProjectedChildren.h"

#include "search/TileCandidates.h"

void ProjectedChildren::Load(uint32_t alphabetSize) {
  slots.Reset(alphabetSize);
  rowsOf.assign(alphabetSize, {});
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
                              TileCandidates& children, std::vector<uint32_t>& rowCounts) {
  const bool narrowedHere = rows.NarrowedAt(depth);
  slots.Map(candidates);
  // One pass hands each row to the later candidates it holds, which the row counts.
  for (uint32_t r : candidates.Rows(idx)) {
    uint32_t held = 0;
    rows.VisitFrom(r, idx + 1, narrowedHere, slots, [&](uint32_t j) {
      rowsOf[j].push_back(r);
      ++held;
    });
    rowCounts[r] += held;
  }
  children.Clear();
  children.Reserve(candidates.count - idx - 1);
  for (uint32_t j = idx + 1; j < candidates.count; ++j) {
    if (rowsOf[j].empty()) continue;
    const uint32_t c = children.count++;
    children.items[c] = candidates.items[j];
    children.supports[c] = static_cast<uint32_t>(rowsOf[j].size());
    // The child takes the list; its old one, emptied, serves the next projection.
    children.rowLists[c].swap(rowsOf[j]);
    rowsOf[j].clear();
  }
}
