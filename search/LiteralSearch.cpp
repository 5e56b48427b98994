#include "search/LiteralSearch.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <string>
#include <unordered_map>

#include "db/Database.h"
#include "itemstructs/ItemSet.h"
#include "support/ArrayUtils.h"

SearchOutcome LiteralSearch::Run(const Database& database, const SearchSettings& runSettings,
                                 TileSink& runSink, SearchControl& runControl) {
  settings = runSettings;
  sink = &runSink;
  control = &runControl;
  wantsRows = runSink.WantsRows();
  heap.Clear();
  LoadTopLevel(database);
  Loaded(levels[0]);
  const uint32_t alphabetSize = database.GetAlphabetSize();
  identityIndex.resize(alphabetSize);
  std::iota(identityIndex.begin(), identityIndex.end(), 0u);
  sortIndex.resize(alphabetSize);
  prefix.assign(alphabetSize, 0);
  levelRows.assign(alphabetSize + 1, {});
  sorter = ArrayUtils::MergeSorter(alphabetSize);
  const bool completed = MineLevel(settings.minArea, 0);
  sorter = ArrayUtils::MergeSorter();
  DrainHeap();
  levels.clear();
  rowCounts.clear();
  return completed ? SearchOutcome::Completed : SearchOutcome::Stopped;
}

void LiteralSearch::LoadTopLevel(const Database& database) {
  const uint32_t alphabetSize = database.GetAlphabetSize();
  const uint32_t numRows = database.GetNumRows();
  const uint32_t* alphabet = database.GetAlphabet();
  codes.assign(alphabet, alphabet + alphabetSize);
  levels.clear();
  TileCandidates& top = levels.emplace_back();
  top.Reserve(alphabetSize);
  top.count = alphabetSize;
  const uint32_t* numRowsPerItem = database.GetAlphabetNumRows();
  // Keyed by the whole item code; a code listed twice keeps its first position.
  std::unordered_map<uint32_t, uint32_t> positionOf;
  positionOf.reserve(alphabetSize);
  for (uint32_t p = 0; p < alphabetSize; ++p) {
    top.items[p] = p;
    positionOf.emplace(alphabet[p], p);
    if (numRowsPerItem != nullptr) top.rowLists[p].reserve(numRowsPerItem[p]);
  }

  rowCounts.assign(numRows, 0);
  std::vector<uint32_t> rowItems;
  ItemSet** rows = database.GetRows();
  for (uint32_t r = 0; r < numRows; ++r) {
    const uint32_t length = rows[r]->GetLength();
    rowItems.resize(length);
    rows[r]->GetValuesIn(rowItems.data());
    rowCounts[r] = length;
    for (uint32_t item : rowItems) {
      const auto found = positionOf.find(item);
      if (found == positionOf.end())
        throw std::string("TileMiner::MineTiles - Item ") + std::to_string(item) + " of row " +
            std::to_string(r) + " is not in the alphabet";
      top.rowLists[found->second].push_back(r);
    }
  }
  for (uint32_t p = 0; p < alphabetSize; ++p)
    top.supports[p] = static_cast<uint32_t>(top.rowLists[p].size());
}

void LiteralSearch::PruneCandidates(TileCandidates& candidates, uint64_t threshold,
                                      uint32_t depth) {
  bool removedAny = true;
  while (removedAny) {
    removedAny = false;
    uint32_t i = 0;
    while (i < candidates.count) {
      const std::span<const uint32_t> candidateRows = candidates.Rows(i);
      uint32_t largestCount = 0;
      for (uint32_t r : candidateRows) largestCount = std::max(largestCount, rowCounts[r]);
      // No extension by this candidate is longer than depth + largestCount.
      const uint64_t bound = static_cast<uint64_t>(depth + largestCount) * candidates.supports[i];
      if (bound >= threshold) {
        ++i;
        continue;
      }
      for (uint32_t r : candidateRows) --rowCounts[r];
      candidates.RemoveByLast(i);
      removedAny = true;
    }
  }
}

void LiteralSearch::BuildChildren(const TileCandidates& candidates, uint32_t idx,
                                  TileCandidates& children) {
  MergeChildren(candidates, idx, children);
}

void LiteralSearch::MergeChildren(const TileCandidates& candidates, uint32_t idx,
                                  TileCandidates& children) {
  children.Clear();
  children.Reserve(candidates.count - idx - 1);
  const std::span<const uint32_t> base = candidates.Rows(idx);
  for (uint32_t j = idx + 1; j < candidates.count; ++j) {
    const std::span<const uint32_t> other = candidates.Rows(j);
    std::vector<uint32_t>& shared = children.rowLists[children.count];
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

void LiteralSearch::SortChildren(TileCandidates& children) {
  std::copy(identityIndex.begin(), identityIndex.begin() + children.count, sortIndex.begin());
  sorter.SortDesc(children.supports.data(), children.count, sortIndex.data());
  children.PermuteItemsAndRows(sortIndex.data());
}

bool LiteralSearch::MineLevel(uint64_t threshold, uint32_t depth) {
  if (control->stopRequested.load(std::memory_order_relaxed)) return false;
  TileCandidates& candidates = levels[depth];
  if (candidates.count == 0) return true;
  PruneCandidates(candidates, threshold, depth);
  // This level's counts are used up; the rows are cleared for the children to count in.
  for (uint32_t i = 0; i < candidates.count; ++i)
    for (uint32_t r : candidates.Rows(i)) rowCounts[r] = 0;
  if (depth == 0) control->topLevelTotal.store(candidates.count, std::memory_order_relaxed);
  if (candidates.count == 0) return true;

  if (levels.size() == depth + 1) levels.emplace_back();
  TileCandidates& children = levels[depth + 1];
  uint64_t deeperThreshold = threshold;
  const uint32_t length = depth + 1;
  for (uint32_t idx = 0; idx < candidates.count; ++idx) {
    if (depth == 0) control->topLevelDone.store(idx, std::memory_order_relaxed);
    const uint32_t support = candidates.supports[idx];
    const uint64_t area = static_cast<uint64_t>(support) * length;
    prefix[depth] = codes[candidates.items[idx]];
    if (area >= threshold && length >= settings.minLength && length <= settings.maxLength)
      RecordTile(candidates.Rows(idx), length, support, area, deeperThreshold);
    if (idx + 1 == candidates.count) break;
    if (!SubtreeMayRecord(candidates, idx, depth, deeperThreshold)) continue;

    BuildChildren(candidates, idx, children);
    if (children.count == 0) continue;
    SortChildren(children);

    // Extending by i + 1 children gives at most the (i + 1)-th largest child support.
    uint64_t childBound = 0;
    for (uint32_t i = 0; i < children.count; ++i)
      childBound = std::max(childBound,
                            static_cast<uint64_t>(children.supports[i]) * (depth + 2 + i));
    if (childBound < threshold) {
      for (uint32_t i = 0; i < children.count; ++i)
        for (uint32_t r : children.Rows(i)) rowCounts[r] = 0;
      continue;
    }
    levelRows[depth + 1] = candidates.Rows(idx);
    if (!MineLevel(deeperThreshold, depth + 1)) return false;
  }
  if (depth == 0) control->topLevelDone.store(candidates.count, std::memory_order_relaxed);
  children.Clear();
  return true;
}

void LiteralSearch::RecordTile(std::span<const uint32_t> rows, uint32_t length,
                                 uint32_t support, uint64_t area, uint64_t& deeperThreshold) {
  control->tilesFound.fetch_add(1, std::memory_order_relaxed);
  if (settings.topk == 0) {
    FoundTile found{{prefix.data(), length}, support, area, {}};
    if (wantsRows) found.rows = rows;
    sink->Take(found);
    return;
  }
  auto tile = std::make_unique<Tile>();
  tile->items.assign(prefix.begin(), prefix.begin() + length);
  tile->length = length;
  tile->support = support;
  tile->area = area;
  if (wantsRows) tile->rows.assign(rows.begin(), rows.end());
  if (heap.Add(std::move(tile), settings.topk)) deeperThreshold = heap.Lowest().area;
}

void LiteralSearch::DrainHeap() {
  while (!heap.IsEmpty()) {
    const Tile& lowest = heap.Lowest();
    sink->Take({lowest.items, lowest.support, lowest.area, lowest.rows});
    heap.TakeLowest();
  }
}

void LiteralSearch::Loaded(const TileCandidates&) {}

bool LiteralSearch::SubtreeMayRecord(const TileCandidates&, uint32_t, uint32_t, uint64_t) {
  return true;
}

uint64_t LiteralSearch::EffectiveThreshold(uint64_t threshold) const {
  if (settings.topk == 0 || heap.GetSize() < settings.topk) return threshold;
  return std::max(threshold, heap.Lowest().area);
}
