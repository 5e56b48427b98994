#include "search/RowListLevels.h"

#include <algorithm>
#include <numeric>

void RowListLevels::Load(SearchInput& input, Level& top, const TileRecorder& recorder) {
  minLength = recorder.Settings().minLength;
  maxLength = recorder.Settings().maxLength;
  stopRequested = &recorder.Control().stopRequested;
  top = std::move(input.top);
  alphabetSize = top.count;
  // Every row holds its own items' candidates at the top level.
  rowCounts = std::move(input.rowLengths);
  longestRow = rowCounts.empty() ? 0 : *std::max_element(rowCounts.begin(), rowCounts.end());
  if (recorder.Settings().closed) closure.Build(top, static_cast<uint32_t>(rowCounts.size()), false);
  Prepare(static_cast<uint32_t>(rowCounts.size()));
}

void RowListLevels::Attach(const RowListLevels& planner, const Level& /*top*/) {
  skipsEmpty = planner.skipsEmpty;
  minLength = planner.minLength;
  maxLength = planner.maxLength;
  longestRow = planner.longestRow;
  stopRequested = planner.stopRequested;
  alphabetSize = planner.alphabetSize;
  rowCounts.assign(planner.rowCounts.size(), 0);
  closure.Share(planner.closure);
  Prepare(static_cast<uint32_t>(rowCounts.size()));
  nodeRows.ReadBelow(planner.nodeRows);
}

void RowListLevels::Prepare(uint32_t numRows) {
  order.Reset(alphabetSize);
  // A walk goes no deeper than the longest row.
  levelRows.assign(std::min(alphabetSize, longestRow) + 1, {});
  if (!skipsEmpty) return;
  nodeRows.Reset(numRows);
  projected.Load(alphabetSize);
  existence.Reset(alphabetSize);
  allRows.resize(numRows);
  std::iota(allRows.begin(), allRows.end(), 0u);
}

void RowListLevels::Release() {
  order.Release();
  rowCounts.clear();
  nodeRows.Reset(0);
}

void RowListLevels::UnsettledRows::Add(std::span<const uint32_t> rows) {
  lists.push_back(rows);
  entries += rows.size();
}

void RowListLevels::UnsettledRows::Settle(const Level& top, std::vector<uint32_t>& rowCounts) {
  if (lists.empty()) return;
  uint64_t entriesLeft = 0;
  for (uint32_t j = 0; j < top.count; ++j) entriesLeft += top.supports[j];
  // A top-level row's count is the number of lists left that hold it: counting those afresh
  // gives what taking the removed ones off gives, and is cheaper when few are left.
  if (entries > rowCounts.size() + entriesLeft) {
    std::fill(rowCounts.begin(), rowCounts.end(), 0u);
    for (uint32_t j = 0; j < top.count; ++j)
      for (uint32_t r : top.Rows(j)) ++rowCounts[r];
  } else {
    for (std::span<const uint32_t> rows : lists)
      for (uint32_t r : rows) --rowCounts[r];
  }
  lists.clear();
  entries = 0;
}

bool RowListLevels::TopLevelFails(const Level& top, uint64_t threshold) const {
  uint32_t largestSupport = 0;
  for (uint32_t i = 0; i < top.count; ++i)
    largestSupport = std::max(largestSupport, top.supports[i]);
  return static_cast<uint64_t>(longestRow) * largestSupport < threshold;
}

uint64_t RowListLevels::CountNeeded(uint32_t support, uint64_t threshold, uint32_t depth) {
  if (support == 0) return threshold == 0 ? 0 : UINT64_MAX;
  const uint64_t length = (threshold + support - 1) / support;
  return length > depth ? length - depth : 0;
}

void RowListLevels::Prune(Level& candidates, uint64_t threshold, uint32_t depth) {
  // No row counts more top-level candidates than the longest row has items, so when even
  // that bound fails for all, pass after pass would remove every one: all go at once.
  if (depth == 0 && TopLevelFails(candidates, threshold)) {
    std::fill(rowCounts.begin(), rowCounts.end(), 0u);
    candidates.Clear();
    return;
  }
  // At the top level a candidate that fails even with the longest row goes without a look at
  // its rows' counts, and the counts it leaves are settled only before a bound reads them.
  UnsettledRows unsettled;
  bool removedAny = true;
  while (removedAny) {
    removedAny = false;
    uint32_t i = 0;
    while (i < candidates.count) {
      const std::span<const uint32_t> candidateRows = candidates.Rows(i);
      const bool countsMatter =
          depth > 0 || static_cast<uint64_t>(longestRow) * candidates.supports[i] >= threshold;
      // No extension by this candidate is longer than depth + the largest count of its rows;
      // the first row that counts enough settles it.
      const uint64_t needed = CountNeeded(candidates.supports[i], threshold, depth);
      bool reaches = needed == 0;
      if (countsMatter && !reaches) {
        unsettled.Settle(candidates, rowCounts);
        for (uint32_t r : candidateRows)
          if (rowCounts[r] >= needed) {
            reaches = true;
            break;
          }
      }
      if (reaches) {
        ++i;
        continue;
      }
      if (countsMatter)
        for (uint32_t r : candidateRows) --rowCounts[r];
      else
        unsettled.Add(candidateRows);
      candidates.RemoveByLast(i);
      removedAny = true;
    }
  }
  unsettled.Settle(candidates, rowCounts);
  if (skipsEmpty && candidates.count > 0)
    nodeRows.Narrow(depth, candidates, depth == 0 ? allRows : levelRows[depth], rowCounts);
  // This level's counts are used up; the rows are cleared for the children to count in.
  ClearCounts(candidates, depth);
}

void RowListLevels::ClearCounts(const Level& level, uint32_t depth) {
  // Every count is in a row of the level's prefix: clearing those rows is cheaper than going
  // through the row lists where these hold more entries (the top level's, nearly always).
  uint64_t entries = 0;
  for (uint32_t j = 0; j < level.count; ++j) entries += level.supports[j];
  if (depth == 0 && entries > rowCounts.size()) {
    std::fill(rowCounts.begin(), rowCounts.end(), 0u);
  } else if (depth > 0 && entries > levelRows[depth].size()) {
    for (uint32_t r : levelRows[depth]) rowCounts[r] = 0;
  } else {
    Abandon(level);
  }
}

bool RowListLevels::MayHold(const Level& level, uint32_t idx, uint32_t depth,
                            uint64_t threshold) {
  if (!skipsEmpty) return true;
  nodeRows.Return(depth);
  const std::span<const uint32_t> rows = depth == 0 ? allRows : levelRows[depth];
  return existence.Exists(
      {&level, rows, idx, depth + 1, threshold, minLength, maxLength, stopRequested});
}

void RowListLevels::BuildChildren(const Level& level, uint32_t idx, uint32_t depth,
                                  Level& children) {
  levelRows[depth + 1] = level.Rows(idx);
  if (skipsEmpty) {
    nodeRows.Return(depth);
    projected.Changing(children);
    existence.Changing(children);
  }
  if (skipsEmpty && projected.Cheaper(level, idx, depth))
    // The existence search that let the walk come here may have counted the same rows.
    projected.Build(level, idx, depth, children, rowCounts, existence.SharedRowsByRank(level, idx));
  else
    Merge(level, idx, children);
  Sort(children);
}

void RowListLevels::Abandon(const Level& children) {
  for (uint32_t i = 0; i < children.count; ++i)
    for (uint32_t r : children.Rows(i)) rowCounts[r] = 0;
}

void RowListLevels::Merge(const Level& candidates, uint32_t idx, Level& children) {
  children.Clear();
  children.Reserve(candidates.count - idx - 1);
  const std::span<const uint32_t> base = candidates.Rows(idx);
  for (uint32_t j = idx + 1; j < candidates.count; ++j) {
    const std::span<const uint32_t> other = candidates.Rows(j);
    auto& shared = children.rowLists[children.count];
    const size_t most = std::min(base.size(), other.size());
    if (shared.size() < most) shared.resize(most);
    // Linear merge, written without branches on the row order.
    const uint32_t* a = base.data();
    const uint32_t* aEnd = a + base.size();
    const uint32_t* b = other.data();
    const uint32_t* bEnd = b + other.size();
    uint32_t* out = shared.data();
    while (a != aEnd && b != bEnd) {
      const uint32_t x = *a;
      const uint32_t y = *b;
      *out = x;
      out += x == y;
      a += x <= y;
      b += y <= x;
    }
    const uint32_t support = static_cast<uint32_t>(out - shared.data());
    if (support == 0) continue;
    for (uint32_t k = 0; k < support; ++k) ++rowCounts[shared[k]];
    children.items[children.count] = candidates.items[j];
    children.supports[children.count] = support;
    ++children.count;
  }
}

void RowListLevels::Sort(Level& children) {
  children.PermuteItemsAndRows(order.Sort(children.supports.data(), children.count));
}

ClosureCheck::Verdict RowListLevels::Closure(const Level& level, uint32_t idx,
                                             std::span<const uint32_t> items) {
  const ClosureCheck::Verdict verdict = closure.Judge(
      level.Rows(idx), items, {level.items.data() + idx + 1, level.count - idx - 1});
  // A walk that skips nothing still goes below; only the tile's own closedness counts there.
  if (!skipsEmpty && verdict == ClosureCheck::Verdict::NoneClosedBelow)
    return ClosureCheck::Verdict::NotClosed;
  return verdict;
}
