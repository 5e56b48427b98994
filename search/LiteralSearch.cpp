/*
 * Walks item sets depth first, each level holding the candidates that may extend the current
 * prefix and the rows they share with it. Begin loads the database and sizes the scratch;
 * MineLevel prunes a level and hands its candidates in turn to MineCandidate, which records the
 * tile, builds and sorts the children and calls MineLevel one deeper. The depths share one
 * rowCounts vector: building children counts into it, and the next PrepareLevel prunes by those
 * counts and zeroes them. End drains the recorder and drops the levels.
 */
#include "search/LiteralSearch.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "db/Database.h"
#include "search/ChildBound.h"
#include "search/ItemRows.h"
#include "search/WorkerCount.h"
#include "support/ArrayUtils.h"

SearchOutcome LiteralSearch::Run(const Database& database, const SearchSettings& runSettings,
                                 TileSink& runSink, SearchControl& runControl) {
  const uint32_t workers = WorkerCount(runSettings.threads);
  // Top-k stays on one thread: a worker's heap raises its thresholds at other moments than
  // the sequential walk does, and a node pruned at another threshold can order its children
  // differently, so a tile's items could come out in another order.
  const bool parallel = workers > 1 && runSettings.topk == 0 && NewWorker() != nullptr;
  Begin(database, runSettings, runSink, runControl);
  const bool completed =
      parallel ? RunSubtreeTasks(*this, runSettings, workers, runSink, runControl)
               : MineLevel(settings.minArea, 0, {});
  return End(completed);
}

void LiteralSearch::Begin(const Database& database, const SearchSettings& runSettings,
                          TileSink& runSink, SearchControl& runControl) {
  settings = runSettings;
  recorder.Start(runSettings, runSink, runControl);
  LoadTopLevel(database);
  Loaded(levels[0]);
  PrepareScratch(database.GetAlphabetSize());
}

void LiteralSearch::PrepareScratch(uint32_t alphabetSize) {
  identityIndex.resize(alphabetSize);
  std::iota(identityIndex.begin(), identityIndex.end(), 0u);
  sortIndex.resize(alphabetSize);
  prefix.assign(alphabetSize, 0);
  levelRows.assign(alphabetSize + 1, {});
  walk.Reset(alphabetSize);
  sorter = ArrayUtils::MergeSorter(alphabetSize);
}

SearchOutcome LiteralSearch::End(bool completed) {
  sorter = ArrayUtils::MergeSorter();
  recorder.Drain();
  levels.clear();
  rowCounts.clear();
  return completed ? SearchOutcome::Completed : SearchOutcome::Stopped;
}

void LiteralSearch::LoadTopLevel(const Database& database) {
  const uint32_t* alphabet = database.GetAlphabet();
  codes.assign(alphabet, alphabet + database.GetAlphabetSize());
  levels.clear();
  LoadItemRows(database, levels.emplace_back(), rowCounts);
}

void LiteralSearch::PruneCandidates(TileCandidates& candidates, uint64_t threshold,
                                      uint32_t depth) {
  bool removedAny = true;
  // A candidate counts in its own rows, so depth + largestCount is the prefix plus every candidate
  // in its fullest row. At depth 1, with 3 candidates in that row and support 5, the bound is (1 +
  // 3) * 5 = 20: a threshold of 20 keeps the candidate, 21 removes it. Each removal lowers counts
  // that other candidates were judged by, so passes repeat until one removes nothing.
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
      // The rows are uncounted first, while the span still refers to this candidate. i then stays
      // put, so that whichever candidate sits there next is tested too.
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
    // Lists only grow here and may keep an old tail, so supports, not the vector's size, tells how
    // many rows are valid.
    if (shared.size() < most) shared.resize(most);
    // Linear merge, written without branches on the row order.
    const uint32_t* a = base.data();
    const uint32_t* aEnd = a + base.size();
    const uint32_t* b = other.data();
    const uint32_t* bEnd = b + other.size();
    uint32_t* out = shared.data();
    // Both lists must ascend. The value is written before it is known to match, and out moves on
    // only for a match: {1, 3, 4} and {3, 4, 7} write 1, then 3 over it, then 4, and end with
    // support 2. While both lists have rows left, fewer than `most` matches are kept, so the write
    // stays in bounds.
    while (a != aEnd && b != bEnd) {
      const uint32_t x = *a;
      const uint32_t y = *b;
      *out = x;
      out += x == y;
      a += x <= y;
      b += y <= x;
    }
    const uint32_t support = static_cast<uint32_t>(out - shared.data());
    // children.count does not move, so the next candidate reuses this list.
    if (support == 0) continue;
    for (uint32_t k = 0; k < support; ++k) ++rowCounts[shared[k]];
    children.items[children.count] = candidates.items[j];
    children.supports[children.count] = support;
    ++children.count;
  }
}

void LiteralSearch::SortChildren(TileCandidates& children) {
  // Each sort starts from the identity, since sortIndex still holds the order of the one before.
  std::copy(identityIndex.begin(), identityIndex.begin() + children.count, sortIndex.begin());
  sorter.SortDesc(children.supports.data(), children.count, sortIndex.data());
  children.PermuteItemsAndRows(sortIndex.data());
}

bool LiteralSearch::PrepareLevel(uint64_t threshold, uint32_t depth) {
  TileCandidates& candidates = levels[depth];
  if (candidates.count == 0) return false;
  PruneCandidates(candidates, threshold, depth);
  // This level's counts are used up; the rows are cleared for the children to count in.
  for (uint32_t i = 0; i < candidates.count; ++i)
    for (uint32_t r : candidates.Rows(i)) rowCounts[r] = 0;
  if (depth == 0) Control().topLevelTotal.store(candidates.count, std::memory_order_relaxed);
  if (candidates.count == 0) return false;
  if (levels.size() == depth + 1) levels.emplace_back();
  return true;
}

bool LiteralSearch::MineLevel(uint64_t threshold, uint32_t depth,
                              std::span<const uint32_t> route) {
  if (Control().stopRequested.load(std::memory_order_relaxed)) return false;
  if (!PrepareLevel(threshold, depth)) return true;
  TileCandidates& candidates = levels[depth];
  // threshold stays fixed for this level's own tiles and its check of child areas. deeperThreshold
  // goes by reference through MineCandidate to Record, so a change made there reaches the levels
  // below and the later candidates.
  uint64_t deeperThreshold = threshold;
  for (uint32_t idx = walk.Begin(depth, route, candidates.count); idx < walk.End(depth); ++idx) {
    if (depth == 0) Control().topLevelDone.store(idx, std::memory_order_relaxed);
    if (!walk.Visit(depth, idx, route)) break;
    if (!MineCandidate(candidates, idx, depth, threshold, deeperThreshold, TaskWalk::Below(route)))
      return false;
  }
  if (depth == 0) Control().topLevelDone.store(candidates.count, std::memory_order_relaxed);
  levels[depth + 1].Clear();
  return true;
}

bool LiteralSearch::MineCandidate(const TileCandidates& candidates, uint32_t idx, uint32_t depth,
                                  uint64_t threshold, uint64_t& deeperThreshold,
                                  std::span<const uint32_t> route) {
  const uint32_t support = candidates.supports[idx];
  const uint32_t length = depth + 1;
  // Widened before multiplying, as support times length can exceed 32 bits.
  const uint64_t area = static_cast<uint64_t>(support) * length;
  prefix[depth] = codes[candidates.items[idx]];
  if (TaskWalk::OwnsTile(route) && recorder.Takes(length, area, threshold))
    recorder.Record({prefix.data(), length}, support, area, candidates.Rows(idx),
                    deeperThreshold);
  if (idx + 1 == candidates.count) return true;
  // Asked before BuildChildren touches rowCounts, so returning here leaves no counts to clear.
  if (walk.SearchesNode(route) && !SubtreeMayRecord(candidates, idx, depth, deeperThreshold)) return true;

  TileCandidates& children = levels[depth + 1];
  BuildChildren(candidates, idx, children);
  if (children.count == 0) return true;
  SortChildren(children);

  // The children's rows are already counted. Leaving without MineLevel means zeroing them here, or
  // the next sibling's children would add to stale counts and be pruned by wrong bounds.
  if (ChildAreaBound({children.supports.data(), children.count}, depth) < threshold) {
    for (uint32_t i = 0; i < children.count; ++i)
      for (uint32_t r : children.Rows(i)) rowCounts[r] = 0;
    return true;
  }
  levelRows[depth + 1] = candidates.Rows(idx);
  return MineLevel(deeperThreshold, depth + 1, route);
}

void LiteralSearch::Loaded(const TileCandidates&) {}

bool LiteralSearch::SubtreeMayRecord(const TileCandidates&, uint32_t, uint32_t, uint64_t) {
  return true;
}
