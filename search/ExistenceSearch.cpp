#include "search/ExistenceSearch.h"

#include <algorithm>
#include <bit>

#include "search/BitRows.h"
#include "search/NodeRowItems.h"
#include "search/PairSupports.h"
#include "search/TileCandidates.h"

namespace {

// Keeps, in their order, the items of `from` with the counts that `keep` accepts, as `items`
// and `counts`; `from` may be `items` itself.
template <class Keep>
void KeepWhere(std::span<const uint32_t> from, std::vector<uint32_t>& items,
               std::vector<uint32_t>& counts, Keep keep) {
  items.resize(from.size());
  uint32_t kept = 0;
  for (size_t k = 0; k < from.size(); ++k) {
    if (!keep(counts[k])) continue;
    items[kept] = from[k];
    counts[kept] = counts[k];
    ++kept;
  }
  items.resize(kept);
  counts.resize(kept);
}

}  // namespace

void ExistenceSearch::Reset(uint32_t alphabetSize) {
  slots.Reset(alphabetSize);
  tallies.assign(alphabetSize, 0);
  cellTallies.assign(alphabetSize, 0);
  rankTallies.assign(alphabetSize, 0);
  countedRanks.assign(alphabetSize, 0);
  counted = {};
  rankMarks.assign(bitrows::WordsFor(alphabetSize), 0);
  itemIndex.assign(alphabetSize, 0);
  itemStamps.assign(alphabetSize, 0);
  itemStamp = 0;
}

template <typename AnyQuery>
bool ExistenceSearch::Hopeless(const AnyQuery& query, uint32_t support, uint32_t following) {
  threshold = query.threshold;
  stopRequested = query.stopRequested;
  minLength = query.minLength;
  maxLength = query.maxLength;
  const uint32_t longest = std::min<uint64_t>(maxLength, uint64_t{query.length} + following);
  return following == 0 || longest <= query.length || longest < minLength ||
         static_cast<uint64_t>(support) * longest < threshold;
}

bool ExistenceSearch::Exists(const BitQuery& query) {
  counted.level = nullptr;
  const uint32_t following = static_cast<uint32_t>(query.supports.size()) - query.idx - 1;
  witness.clear();
  if (Hopeless(query, query.supports[query.idx], following)) return false;
  rowMode = false;
  levelRows = noRows;
  bitsBase = query.bits;
  words = query.words;
  if (nodes.size() < following + 1) nodes.resize(following + 1);
  Node& root = nodes[0];
  root.support = query.supports[query.idx];
  root.rowBits = ItemBits(query.idx);
  paired = query.pairs != nullptr && !query.pairs->Empty();
  if (!paired) {
    ListFollowing(static_cast<uint32_t>(query.supports.size()), query.idx, rootItems);
    return Search(0, rootItems, query.length);
  }
  walkDepth = query.length - 1;
  if (!levelPairs.Known(walkDepth, threshold, maxLength))
    levelPairs.Build({query.bits, query.words, query.supports, query.items, walkDepth,
                      query.threshold, maxLength},
                     *query.pairs);
  // The root's counts are its candidate's pairs after it at this level; most roots end at
  // their bound, which takes the counts in any order.
  const uint32_t* together = levelPairs.With(walkDepth, query.idx);
  const Bound bound = CountsReach({together + query.idx + 1, following}, query.length);
  if (bound.reach == Reach::Tile) NoteTileAmong(together, query.idx, query.length);
  if (bound.reach != Reach::Maybe) return bound.reach == Reach::Tile;
  ListFollowing(static_cast<uint32_t>(query.supports.size()), query.idx, root.items);
  root.counts.resize(following);
  for (uint32_t k = 0; k < following; ++k) root.counts[k] = together[root.items[k]];
  return ExploreWithin(0, query.length, bound);
}

void ExistenceSearch::NoteTileAmong(const uint32_t* together, uint32_t idx, uint32_t length) {
  const uint64_t extended = uint64_t{length} + 1;
  const uint64_t enough = (threshold + extended - 1) / extended;
  uint32_t j = idx + 1;
  while (together[j] < enough) ++j;
  witness.assign(1, j);
}

void ExistenceSearch::ListFollowing(uint32_t count, uint32_t idx, std::vector<uint32_t>& into) {
  // A level falls in support but where pruning moved a few candidates, so from the last back
  // they come nearly rarest first. The order changes only what the search costs, and putting
  // the moved ones in place cost more than it spared (mushroom: 8% of the time).
  const uint32_t last = count - 1;
  into.resize(last - idx);
  for (uint32_t k = 0; k < last - idx; ++k) into[k] = last - k;
}

bool ExistenceSearch::Exists(const Query& query) {
  witness.clear();
  counted.level = nullptr;
  const TileCandidates& candidates = *query.level;
  const uint32_t following = candidates.count - query.idx - 1;
  if (Hopeless(query, candidates.supports[query.idx], following)) return false;
  if (slots.Map(candidates)) PrepareLevel(query);
  levelRows = query.levelRows;
  // The level's depth: its prefix is one item shorter.
  narrowedHere = rowItems.NarrowedAt(query.length - 1);
  if (nodes.size() < following + 1) nodes.resize(following + 1);
  if (StartRoot(query, nodes[0])) return Explore(0, query.length);
  return Search(0, rootItems, query.length);
}

void ExistenceSearch::PrepareLevel(const Query& query) {
  const TileCandidates& candidates = *query.level;
  level = &candidates;
  levelRows = query.levelRows;
  // The level's rows are narrowed to its candidates' items: reading them costs the supports.
  levelItems = 0;
  for (uint32_t j = 0; j < candidates.count; ++j) levelItems += candidates.supports[j];
  lastCandidate = candidates.count - 1;
  bitsBuilt = false;
}

void ExistenceSearch::BuildBits() {
  bitsBuilt = true;
  const uint32_t numLevelRows = static_cast<uint32_t>(levelRows.size());
  levelWords = bitrows::WordsFor(numLevelRows);
  words = levelWords;
  const uint32_t highestRow = levelRows.empty() ? 0 : levelRows.back();
  if (localRow.size() <= highestRow) localRow.resize(highestRow + 1);
  for (uint32_t i = 0; i < numLevelRows; ++i) localRow[levelRows[i]] = i;
  itemBits.assign(static_cast<size_t>(level->count) * words, 0);
  for (uint32_t j = 0; j < level->count; ++j) {
    uint64_t* bits = &itemBits[static_cast<size_t>(j) * words];
    for (uint32_t r : level->Rows(j)) {
      const uint32_t local = localRow[r];
      bits[local / 64] |= uint64_t{1} << (local % 64);
    }
  }
}

bool ExistenceSearch::StartRoot(const Query& query, Node& root) {
  queryIdx = query.idx;
  const std::span<const uint32_t> rows = level->Rows(query.idx);
  rootRows = rows;
  // Reading the rows once costs their items, AND-ing bit sets the words of every extension;
  // the runs' bounds refuse nearly every extension before it is counted, so rows win even
  // where they hold several times as many items (measured: 8 on click-stream data).
  const uint64_t following = level->count - query.idx - 1;
  const uint64_t rowsWin = kRowsOverWords * following * bitrows::WordsFor(levelRows.size());
  rowMode = ReadRootRows(query.length - 1) <= rowsWin;
  paired = false;
  root.support = static_cast<uint32_t>(rows.size());
  if (rowMode) {
    // The counts answer most roots: runs are made only to go below (ExtendRuns).
    // The level keeps the followers: asking first costs little next to a count.
    if (narrowedHere && !RootRowsMayReach(query.length)) {
      // No count can answer yes: the root is left with nothing to extend it.
      root.items.clear();
      root.counts.clear();
    } else {
      CountRootRows(root);
    }
    return true;
  }
  ListFollowing(level->count, query.idx, rootItems);
  if (!bitsBuilt) BuildBits();
  bitsBase = itemBits.data();
  words = levelWords;
  root.rowBits = ItemBits(query.idx);
  return false;
}

template <typename OnRun>
void ExistenceSearch::BuildRootRuns(std::span<const uint32_t> rows, OnRun&& onRun) {
  // The rows are read once; every node below reads only what is left of them.
  // No row gives more than its items; the buffer only grows, so that it is not cleared.
  if (runRanks.size() < rootRowItems) runRanks.resize(rootRowItems);
  rootRuns.clear();
  uint32_t* const base = runRanks.data();
  uint32_t* end = base;
  for (uint32_t r : rows) {
    uint32_t* const start = end;
    rowItems.VisitFrom(r, queryIdx + 1, narrowedHere, slots,
                       [&](uint32_t j) { *end++ = RankOf(j); });
    if (end == start) continue;
    // A narrowed row lists candidates ascending: visited last first, their ranks ascend.
    if (!narrowedHere) std::sort(start, end);
    rootRuns.push_back(
        {static_cast<uint32_t>(start - base), static_cast<uint32_t>(end - start)});
    onRun(start, end);
  }
}

template <typename VisitRanks>
void ExistenceSearch::CountRanks(Node& node, VisitRanks&& visitRanks) {
  // Through local pointers: a store to a tally could alias a member, which would then be
  // loaded again for every item. No more ranks are touched than a level has.
  uint32_t* const tallies = rankTallies.data();
  uint64_t* const cells = cellTallies.data();
  touched.resize(rankTallies.size());
  uint32_t* newest = touched.data();
  visitRanks([&](uint32_t t, uint32_t after) {
    if (tallies[t]++ == 0) {
      cells[t] = 0;
      *newest++ = t;
    }
    cells[t] += after;
  });
  touched.resize(static_cast<size_t>(newest - touched.data()));
  SortRanks(touched);
  node.items.assign(touched.begin(), touched.end());
  node.counts.clear();
  for (uint32_t t : touched) {
    node.counts.push_back(rankTallies[t]);
    rankTallies[t] = 0;
  }
}

void ExistenceSearch::CountRootRows(Node& root) {
  const uint32_t ranks = lastCandidate - queryIdx;  // of the candidates after the query's
  if (narrowedHere && rootRowItems >= kItemsPerRankRead * uint64_t{ranks})
    return CountEveryRank(root, ranks);
  CountRanks(root, [&](auto&& count) {
    if (!narrowedHere) {
      // Whole rows are not in rank order: their followers are left to ReadRootRuns.
      for (uint32_t r : rootRows)
        rowItems.VisitFrom(r, queryIdx + 1, false, slots, [&](uint32_t j) { count(RankOf(j), 0); });
      return;
    }
    VisitNarrowedRootRows(count);
  });
}

template <typename OnItem>
void ExistenceSearch::VisitNarrowedRootRows(OnItem&& count) {
  // A narrowed row ends with the candidates after the query's, falling in rank: each is
  // followed in rank by those between it and the query's.
  const uint32_t last = lastCandidate;
  for (size_t k = 0; k < rootRows.size(); ++k) {
    const std::span<const uint32_t> row = rowItems.Row(rootRows[k]);
    const size_t first = row.size() - rootFollowers[k];
    for (size_t i = first; i < row.size(); ++i)
      count(RankOf(last, row[i]), static_cast<uint32_t>(i - first));
  }
}

void ExistenceSearch::CountEveryRank(Node& root, uint32_t ranks) {
  // Many items to a rank: every rank's tallies are cleared first and read off in order at
  // the end, which spares noting each rank when first met and sorting them.
  uint32_t* const tallies = rankTallies.data();
  uint64_t* const cells = cellTallies.data();
  std::fill(cells, cells + ranks, uint64_t{0});
  VisitNarrowedRootRows([&](uint32_t t, uint32_t after) {
    ++tallies[t];
    cells[t] += after;
  });
  root.items.clear();
  root.counts.clear();
  // Kept for the children, whose projection would count the same rows again.
  uint32_t* const kept = countedRanks.data();
  for (uint32_t t = 0; t < ranks; ++t) {
    kept[t] = tallies[t];
    if (tallies[t] == 0) continue;
    root.items.push_back(t);
    root.counts.push_back(tallies[t]);
    tallies[t] = 0;
  }
  counted = {level, queryIdx, ranks};
}

std::span<const uint32_t> ExistenceSearch::SharedRowsByRank(const TileCandidates& candidates,
                                                           uint32_t idx) const {
  if (counted.level != &candidates || counted.idx != idx ||
      counted.ranks != candidates.count - idx - 1)
    return {};
  return {countedRanks.data(), counted.ranks};
}

void ExistenceSearch::ReadRootRuns(Node& root) {
  for (uint32_t t : root.items) cellTallies[t] = 0;
  BuildRootRuns(rootRows, [&](const uint32_t* run, const uint32_t* end) {
    VisitRun(run, end, [&](uint32_t t, uint32_t after) { cellTallies[t] += after; });
  });
  root.runs = rootRuns;
}

bool ExistenceSearch::ExtendRuns(uint32_t depth, uint32_t length) {
  Node& node = nodes[depth];
  // The root's runs are made here once, as a query explores its root once: whole rows'
  // before the plan, which reads the followers they tally, narrowed rows' after it.
  if (depth == 0 && !narrowedHere) ReadRootRuns(node);
  if (!PlanRuns(node, length)) return false;
  if (depth == 0 && narrowedHere) {
    BuildRootRuns(rootRows, [](const uint32_t*, const uint32_t*) {});
    node.runs = rootRuns;
  }
  SplitRuns(node);
  return true;
}

template <typename Visit>
void ExistenceSearch::VisitRun(const uint32_t* run, const uint32_t* end, Visit&& visit) {
  for (const uint32_t* t = run; t != end; ++t) visit(*t, static_cast<uint32_t>(end - t - 1));
}

void ExistenceSearch::CountRuns(Node& node) {
  const uint32_t* ranks = runRanks.data();
  CountRanks(node, [&](auto&& count) {
    for (const Run& run : node.runs)
      VisitRun(ranks + run.start, ranks + run.start + run.length, count);
  });
}

void ExistenceSearch::SortRanks(UnsetVector<uint32_t>& ranks) {
  // Many ranks are put in order by marking them in a bit map and reading it off, few by
  // sorting.
  if (ranks.empty()) return;
  const auto [lowest, highest] = std::minmax_element(ranks.begin(), ranks.end());
  const uint32_t firstWord = *lowest / 64;
  const uint32_t lastWord = *highest / 64;
  if (lastWord - firstWord + 1 > 4 * ranks.size()) return std::sort(ranks.begin(), ranks.end());
  for (uint32_t t : ranks) rankMarks[t / 64] |= uint64_t{1} << (t % 64);
  ranks.clear();
  for (uint32_t w = firstWord; w <= lastWord; ++w) {
    for (uint64_t word = rankMarks[w]; word != 0; word &= word - 1)
      ranks.push_back(w * 64 + static_cast<uint32_t>(std::countr_zero(word)));
    rankMarks[w] = 0;
  }
}

bool ExistenceSearch::RunsMayReach(const Node& node, uint32_t length) {
  return LaterItemsMayReach(node.runs, [](const Run& run) { return run.length; }, length);
}

uint64_t ExistenceSearch::ReadRootRows(uint32_t depth) {
  if (narrowedHere) rootFollowers = rowItems.Followers(depth, queryIdx);
  rootRowItems = rowItems.ItemsFrom(depth, queryIdx, rootRows);
  return rootRowItems;
}

bool ExistenceSearch::RootRowsMayReach(uint32_t length) {
  return LaterItemsMayReach(rootFollowers, [](uint32_t later) { return later; }, length);
}

template <typename PerRow, typename LaterOf>
bool ExistenceSearch::LaterItemsMayReach(const PerRow& perRow, LaterOf laterOf,
                                         uint32_t length) {
  // A set of k more items lies in rows that hold k later items or more.
  uint32_t longestRun = 0;
  for (const auto& row : perRow) longestRun = std::max(longestRun, laterOf(row));
  const uint32_t most =
      std::min<uint64_t>(longestRun, uint64_t{maxLength} - std::min(maxLength, length));
  runsOfLength.assign(most + 1, 0);
  for (const auto& row : perRow) ++runsOfLength[std::min(laterOf(row), most)];
  uint64_t rows = 0;
  for (uint32_t k = most; k > 0; --k) {
    rows += runsOfLength[k];
    const uint64_t extended = uint64_t{length} + k;
    if (extended >= minLength && rows * extended >= threshold) return true;
  }
  return false;
}

bool ExistenceSearch::SearchRuns(uint32_t depth, uint32_t length) {
  if (stopRequested->load(std::memory_order_relaxed)) return true;
  CountRuns(nodes[depth]);
  return Explore(depth, length);
}

bool ExistenceSearch::Search(uint32_t depth, std::span<const uint32_t> items, uint32_t length) {
  if (stopRequested->load(std::memory_order_relaxed)) return true;
  if (Count(nodes[depth], items, length)) return true;
  return Explore(depth, length);
}

bool ExistenceSearch::Explore(uint32_t depth, uint32_t length) {
  const Bound bound = CountsReach(nodes[depth].counts, length);
  if (bound.reach != Reach::Maybe) return bound.reach == Reach::Tile;
  return ExploreWithin(depth, length, bound);
}

bool ExistenceSearch::ExploreWithin(uint32_t depth, uint32_t length, Bound bound) {
  Node& node = nodes[depth];
  DropTooRare(node, bound.longest);
  if (rowMode && !ExtendRuns(depth, length)) return false;
  const uint32_t n = static_cast<uint32_t>(node.items.size());
  Node& next = nodes[depth + 1];
  for (uint32_t i = 0; i + 1 < n; ++i) {
    if (!Promising(node, i, length)) continue;
    // Row lists: an extension whose rows hold nothing after it was not made.
    if (rowMode && node.itemEnds[i] == node.itemStarts[i]) continue;
    std::span<const uint32_t> later{node.items.data() + i + 1, n - i - 1};
    if (WorthPairing(depth + 1)) {
      if (!KeepPairable(depth + 1, node.items[i], node.counts[i], later,
                        [&](uint32_t k) { return node.counts[i + 1 + k]; }, length + 1,
                        next.candidates))
        continue;
      later = next.candidates;
    }
    MakeChild(node, i, next);
    if (rowMode && !RunsMayReach(next, length + 1)) continue;
    const bool found =
        rowMode ? SearchRuns(depth + 1, length + 1) : Search(depth + 1, later, length + 1);
    if (found) {
      if (!witness.empty()) witness.push_back(node.items[i]);
      return true;
    }
  }
  return false;
}

bool ExistenceSearch::Count(Node& node, std::span<const uint32_t> items, uint32_t length) {
  node.items.clear();
  node.counts.clear();
  // Reading the rows costs about their items; AND-ing costs the words of every extension.
  const uint64_t rowCost = node.support * levelItems / std::max<size_t>(1, levelRows.size());
  if (!levelRows.empty() && 2 * rowCost + words < static_cast<uint64_t>(items.size()) * words) {
    CountBitRows(node, items);
    return false;
  }
  // One more item with this many rows is a recorded tile.
  const uint64_t extended = uint64_t{length} + 1;
  const bool recorded = extended >= minLength && extended <= maxLength;
  const uint64_t enough = recorded ? (threshold + extended - 1) / extended : ~uint64_t{0};
  return CountByBits(node, items, enough);
}

bool ExistenceSearch::CountByBits(Node& node, std::span<const uint32_t> items,
                                  uint64_t enough) {
  // The most frequent items first, where a count that is enough is likeliest; the node keeps
  // them rarest first.
  const uint32_t n = static_cast<uint32_t>(items.size());
  node.counts.resize(n);
  const uint32_t reached =
      bitrows::CountAndEach(node.rowBits, bitsBase, words, items.data(), n, enough,
                            node.counts.data());
  if (reached != n) {
    witness.assign(1, items[reached]);
    return true;
  }
  // Items of no count stay until DropTooRare: most nodes end at their counts' bound.
  node.items.assign(items.begin(), items.end());
  return false;
}

void ExistenceSearch::TallyRow(uint32_t r) {
  // Candidates outside the node's items collect counts too; each is reset before it is read.
  rowItems.VisitFrom(r, 0, narrowedHere, slots, [&](uint32_t j) { ++tallies[j]; });
}

void ExistenceSearch::KeepCounted(Node& node, std::span<const uint32_t> items) {
  for (uint32_t item : items) {
    if (tallies[item] == 0) continue;
    node.items.push_back(item);
    node.counts.push_back(tallies[item]);
  }
}

void ExistenceSearch::CountBitRows(Node& node, std::span<const uint32_t> items) {
  for (uint32_t item : items) tallies[item] = 0;
  for (uint32_t w = 0; w < words; ++w)
    for (uint64_t word = node.rowBits[w]; word != 0; word &= word - 1)
      TallyRow(levelRows[w * 64 + static_cast<uint32_t>(std::countr_zero(word))]);
  KeepCounted(node, items);
}

bool ExistenceSearch::Promising(const Node& node, uint32_t i, uint32_t length) const {
  // Below item i only the items after it: at most length + 1 + (n - i - 1) items.
  const uint32_t n = static_cast<uint32_t>(node.items.size());
  if (i + 1 >= n) return false;
  const uint32_t longest = std::min(maxLength, length + n - i);
  return longest >= minLength && static_cast<uint64_t>(node.counts[i]) * longest >= threshold;
}

bool ExistenceSearch::PlanRuns(Node& node, uint32_t length) {
  // A set below an item's extension covers no more than that extension's cells in its rows
  // and the items following it there (the count's cells): where those fall short, the
  // extension is not made.
  ++itemStamp;
  const uint32_t n = static_cast<uint32_t>(node.items.size());
  node.itemStarts.resize(n);
  node.itemEnds.resize(n);
  uint32_t start = 0;
  for (uint32_t i = 0; i < n; ++i) {
    node.itemStarts[i] = node.itemEnds[i] = start;
    const uint32_t t = node.items[i];
    if (!Promising(node, i, length) ||
        uint64_t{node.counts[i]} * (length + 1) + cellTallies[t] < threshold)
      continue;
    itemIndex[t] = i;
    itemStamps[t] = itemStamp;
    start += node.counts[i];
  }
  node.itemRuns.resize(start);
  return start != 0;
}

void ExistenceSearch::SplitRuns(Node& node) {
  // One more pass hands every row to the extensions planned, as what follows each item, so
  // that each extension's rows are ready without a search per row.
  const uint32_t* ranks = runRanks.data();
  for (const Run& run : node.runs)
    for (uint32_t q = 0; q + 1 < run.length; ++q) {
      const uint32_t t = ranks[run.start + q];
      if (itemStamps[t] != itemStamp) continue;
      // A row with nothing after the item still counts in its support, which is known.
      node.itemRuns[node.itemEnds[itemIndex[t]]++] = {run.start + q + 1, run.length - q - 1};
    }
}

void ExistenceSearch::MakeChild(const Node& node, uint32_t i, Node& child) const {
  if (!rowMode) {
    child.bits.resize(words);
    child.support = bitrows::AndCount(node.rowBits, ItemBits(node.items[i]),
                                      child.bits.data(), words);
    child.rowBits = child.bits.data();
    return;
  }
  const uint32_t start = node.itemStarts[i];
  child.runs = {node.itemRuns.data() + start, node.itemEnds[i] - start};
  child.support = node.counts[i];
}

bool ExistenceSearch::WorthPairing(uint32_t depth) {
  if (!paired) return false;
  if (pairSavings.size() <= depth) pairSavings.resize(depth + 1, kShareOne);
  // Deeper down, the counts so far may bound better than the level's pairs do; where the
  // pairs seldom spare a third of the counts, they are tried on one node in sixteen.
  return pairSavings[depth] > kShareOne / 3 || ++nodesUnpaired % 16 == 0;
}

template <typename BoundOf>
bool ExistenceSearch::KeepPairable(uint32_t depth, uint32_t pivot, uint32_t support,
                                   std::span<const uint32_t> items, BoundOf boundOf,
                                   uint32_t length, std::vector<uint32_t>& kept) {
  // An item's count below the pivot is at most the node's support, its own count (or
  // support) so far, and its pair's support with the pivot in the level's rows.
  const uint32_t* together = levelPairs.With(walkDepth, pivot);
  const uint64_t longest = std::min<uint64_t>(maxLength, uint64_t{length} + items.size());
  kept.resize(items.size());
  uint32_t numKept = 0;
  for (uint32_t k = 0; k < items.size(); ++k) {
    const uint32_t bound = std::min({support, boundOf(k), together[items[k]]});
    kept[numKept] = items[k];
    numKept += uint64_t{bound} * longest >= threshold;
  }
  kept.resize(numKept);
  // A recorded set below adds only kept items and has at most `support` rows.
  const uint64_t longestKept = std::min<uint64_t>(maxLength, uint64_t{length} + numKept);
  const bool may = numKept != 0 && longestKept >= minLength && longestKept * support >= threshold;
  if (!items.empty()) {
    const size_t spared = may ? items.size() - numKept : items.size();
    uint32_t& share = pairSavings[depth];
    share = share - share / 8 + static_cast<uint32_t>(spared * (kShareOne / 8) / items.size());
  }
  return may;
}

ExistenceSearch::Bound ExistenceSearch::CountsReach(std::span<const uint32_t> counts,
                                                    uint32_t length) const {
  // A set of k more items has at most the k-th largest count, so it may reach the threshold
  // only where k counts reach threshold / (length + k); at k = 1 it is a tile itself. The
  // counts reaching at k never fall as k grows, so from the most items allowed down, k
  // steps to the number reaching at k until that is k: no k between reaches. A division a
  // step instead of one a count.
  if (counts.empty() || length >= maxLength) return {Reach::None};
  const uint64_t longest = std::min<uint64_t>(maxLength, uint64_t{length} + counts.size());
  if (longest < minLength) return {Reach::None};
  uint32_t most = static_cast<uint32_t>(longest - length);
  uint64_t largest = 0;
  for (const uint32_t count : counts) largest = std::max<uint64_t>(largest, count);
  while (most > 0) {
    const uint32_t reaching = CountAtLeast(counts, NeedAt(length + most));
    if (reaching >= most) break;
    most = reaching;
  }
  if (most == 0 || length + most < minLength) return {Reach::None};
  const bool tile = largest >= NeedAt(uint64_t{length} + 1) && length + 1 >= minLength;
  return {tile ? Reach::Tile : Reach::Maybe, length + most};
}

uint64_t ExistenceSearch::NeedAt(uint64_t extended) const {
  // No count of none reaches, whatever the threshold.
  return std::max<uint64_t>(1, threshold / extended + (threshold % extended != 0));
}

uint32_t ExistenceSearch::CountAtLeast(std::span<const uint32_t> counts, uint64_t least) {
  uint32_t reaching = 0;
  for (const uint32_t count : counts) reaching += count >= least;
  return reaching;
}

void ExistenceSearch::DropTooRare(Node& node, uint32_t longest) const {
  KeepWhere(node.items, node.items, node.counts,
            [&](uint32_t count) { return count != 0 && uint64_t{count} * longest >= threshold; });
}
