/*
 * Walks item sets depth first, with each candidate's rows held as a bit set. Each level is pruned,
 * then every candidate is recorded if it qualifies and intersected with the candidates after it to
 * form the next level. Levels are reused from one sibling to the next, so their contents hold only
 * while the subtree below is walked. In a parallel run the planner prunes the top level and names
 * tasks by position in it, and workers read that level while building deeper ones of their own.
 */
#include "search/DenseSearch.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <numeric>

#include "db/Database.h"
#include "itemstructs/ItemSet.h"
#include "search/BitRows.h"
#include "search/ChildBound.h"
#include "search/TileCandidates.h"
#include "search/WorkerCount.h"

namespace {

// Differs from any removal count reached in practice, so a fresh candidate does not pass Keeps as
// already tested.
constexpr uint64_t kNeverTested = ~uint64_t{0};

}  // namespace

// An empty table gives false. With 100 rows and 50 items there are 5000 cells, and 313 filled ones
// are enough, since 313 x 16 = 5008.
bool DenseSearch::Suits(const Database& database) {
  const uint64_t cells = uint64_t{database.GetNumRows()} * database.GetAlphabetSize();
  uint64_t filled = 0;
  ItemSet** rows = database.GetRows();
  for (uint32_t r = 0; r < database.GetNumRows(); ++r) filled += rows[r]->GetLength();
  // A row list costs a word per row, a bit set a bit per row: lists win below 1 in 32.
  return cells != 0 && filled * 16 >= cells;
}

SearchOutcome DenseSearch::Run(const TileCandidates& top, std::span<const uint32_t> itemCodes,
                               uint32_t numRows, const SearchSettings& settings,
                               TileSink& sink, SearchControl& control) {
  recorder.Start(settings, sink, control);
  codes.assign(itemCodes.begin(), itemCodes.end());
  PrepareScratch(top.count);
  LoadTopLevel(top, numRows);
  // Top-k stays on one thread, as in the literal search: other thresholds could order a
  // tile's items otherwise.
  const bool parallel = WorkerCount(settings.threads) > 1 && settings.topk == 0;
  const bool completed =
      parallel ? RunSubtreeTasks(*this, settings, WorkerCount(settings.threads), sink, control)
               : MineLevel(settings.minArea, 0, {});
  sorter = ArrayUtils::MergeSorter();
  recorder.Drain();
  // The levels have to last until here, because workers read levels[0] through `sharedTop`.
  levels.clear();
  return completed ? SearchOutcome::Completed : SearchOutcome::Stopped;
}

// Each item on a path comes from a later candidate than the one before, so the alphabet size
// bounds both the depth and the width of a level.
void DenseSearch::PrepareScratch(uint32_t alphabetSize) {
  identityIndex.resize(alphabetSize);
  std::iota(identityIndex.begin(), identityIndex.end(), 0u);
  sortIndex.resize(alphabetSize);
  prefix.assign(alphabetSize, 0);
  walk.Reset(alphabetSize);
  sorter = ArrayUtils::MergeSorter(alphabetSize);
}

void DenseSearch::LoadTopLevel(const TileCandidates& top, uint32_t numRows) {
  const uint32_t words = bitrows::WordsFor(numRows);
  levels.clear();
  Level& level = levels.emplace_back();
  level.count = top.count;
  level.words = words;
  level.rowIds = nullptr;
  level.items.assign(top.items.begin(), top.items.begin() + top.count);
  level.supports.assign(top.supports.begin(), top.supports.begin() + top.count);
  level.tested.assign(top.count, kNeverTested);
  level.bits.assign(static_cast<size_t>(top.count) * words, 0);
  for (uint32_t p = 0; p < top.count; ++p) {
    uint64_t* bits = BitsOf(level, p);
    // Row 70 becomes bit 6 of word 1.
    for (uint32_t r : top.Rows(p)) bits[r / 64] |= uint64_t{1} << (r % 64);
  }
  level.counted = false;
}

void DenseSearch::CountRows(Level& level) {
  level.counted = true;
  level.counters.Reset(level.words, level.count);
  for (uint32_t i = 0; i < level.count; ++i) level.counters.Add(BitsOf(level, i));
}

// Tests whether some row of the candidate holds enough of the level's candidates to reach the
// threshold. With threshold 100, support 9 and depth 2, a tile needs 12 items; two are in the
// prefix, so one row must hold at least 10 candidates.
bool DenseSearch::Keeps(Level& level, uint32_t i, uint64_t threshold, uint32_t depth) {
  // Counts only fall, so a candidate kept with no removal since keeps its place.
  if (level.tested[i] == removals) return true;
  // Stamped before the outcome is known, since a candidate that fails loses its slot anyway. The
  // stamp spares repeated tests in Prune's later passes.
  level.tested[i] = removals;
  // Zero support is answered before the division below.
  const uint64_t support = level.supports[i];
  // (depth + largest count in its rows) x support >= threshold, with the count asked for.
  if (support == 0) return threshold == 0;
  const uint64_t longest = (threshold + support - 1) / support;
  // Each of its rows holds the candidate itself.
  if (longest <= uint64_t{depth} + 1) return true;
  return level.counters.AnyAtLeast(BitsOf(level, i), longest - depth);
}

void DenseSearch::RemoveByLast(Level& level, uint32_t i) {
  const uint32_t last = level.count - 1;
  // The counters must give up the candidate's rows before its bits are overwritten.
  level.counters.Subtract(BitsOf(level, i));
  level.items[i] = level.items[last];
  level.supports[i] = level.supports[last];
  level.tested[i] = level.tested[last];
  std::copy_n(BitsOf(level, last), level.words, BitsOf(level, i));
  level.count = last;
  // A new count makes every stamp in `tested` stale, so the candidates left are tested again
  // against the lowered counters.
  ++removals;
}

bool DenseSearch::AnyAtRisk(const Level& level, uint64_t threshold, uint32_t depth) {
  for (uint32_t i = 0; i < level.count; ++i)
    if (static_cast<uint64_t>(level.supports[i]) * (depth + 1) < threshold) return true;
  return false;
}

// Removes candidates until a whole pass removes none, as each removal can push one kept earlier
// below the bound. The order of removal decides the order of those left: taking B out of A B C D
// gives A D C.
void DenseSearch::Prune(Level& level, uint64_t threshold, uint32_t depth) {
  // Counting rows reads every bit set, so it waits until some support alone falls short. When none
  // does, Keeps would pass them all: at depth 1 with threshold 20, support 10 is just enough.
  if (!AnyAtRisk(level, threshold, depth)) return;
  if (!level.counted) CountRows(level);
  bool removedAny = true;
  while (removedAny) {
    removedAny = false;
    uint32_t i = 0;
    while (i < level.count) {
      if (Keeps(level, i, threshold, depth)) {
        ++i;
        continue;
      }
      // `i` stays put, because the former last candidate now stands there untested in this pass.
      RemoveByLast(level, i);
      removedAny = true;
    }
  }
}

// Pairs candidate idx with the later ones only, so each item set is reached along one order. A
// child without rows does not advance the count, and the next one overwrites its slot.
void DenseSearch::BuildChildren(const Level& level, uint32_t idx, Level& children) {
  const size_t most = level.count - idx - 1;
  children.count = 0;
  if (children.items.size() < most) {
    children.items.resize(most);
    children.supports.resize(most);
  }
  // Packing has to at least halve the words. With 8 words in the level, rows that fit in 3 are
  // packed and rows that need 5 are not.
  if (bitrows::WordsFor(level.supports[idx]) * 2 <= level.words)
    return GatherChildren(level, idx, children);
  children.words = level.words;
  // The positions mean the same as in the parent, so its row map serves here too. It may belong to
  // a level further up, which stays unchanged while this subtree is walked.
  children.rowIds = level.rowIds;
  if (children.bits.size() < most * level.words) children.bits.resize(most * level.words);
  const uint64_t* base = BitsOf(level, idx);
  for (uint32_t j = idx + 1; j < level.count; ++j) {
    const uint32_t support =
        bitrows::AndCount(base, BitsOf(level, j), BitsOf(children, children.count), level.words);
    if (support == 0) continue;
    children.items[children.count] = level.items[j];
    children.supports[children.count] = support;
    ++children.count;
  }
}

// Renumbers the rows of idx from 0 in ascending order. If idx has bits 3, 70 and 71, a candidate
// with bits 3 and 71 gets bits 0 and 2.
void DenseSearch::GatherChildren(const Level& level, uint32_t idx, Level& children) {
  const uint64_t* base = BitsOf(level, idx);
  // Bit positions name rows again only for sinks that take rows.
  if (recorder.WantsRows()) {
    const std::span<const uint32_t> rows = RowsOf(level, idx);
    // Copied, because RowsOf returns a view of scratch that its next call overwrites.
    children.ownRowIds.assign(rows.begin(), rows.end());
  }
  // Set even when the sink takes no rows. The map may then be out of date, but RowsOf is not
  // called in that case.
  children.rowIds = &children.ownRowIds;
  children.words = bitrows::WordsFor(level.supports[idx]);
  const size_t most = level.count - idx - 1;
  if (children.bits.size() < most * children.words) children.bits.resize(most * children.words);
  offsets.resize(level.words);
  bitrows::Offsets(base, level.words, offsets.data());
  for (uint32_t j = idx + 1; j < level.count; ++j) {
    uint64_t* shared = BitsOf(children, children.count);
    // The slot may still hold words from an earlier level or a dropped child.
    std::fill_n(shared, children.words, 0);
    bitrows::Gather(BitsOf(level, j), base, offsets.data(), level.words, shared);
    const uint32_t support = bitrows::Count(shared, children.words);
    if (support == 0) continue;
    children.items[children.count] = level.items[j];
    children.supports[children.count] = support;
    ++children.count;
  }
}

// Sorts the supports and carries an index along, so that each bit set is copied once. Supports {3,
// 8, 5} become {8, 5, 3} with index {1, 2, 0}, by which items and bits follow.
void DenseSearch::SortChildren(Level& children) {
  const uint32_t n = children.count;
  std::copy(identityIndex.begin(), identityIndex.begin() + n, sortIndex.begin());
  sorter.SortDesc(children.supports.data(), n, sortIndex.data());
  children.spareItems.resize(n);
  const uint32_t words = children.words;
  children.spareBits.resize(static_cast<size_t>(n) * words);
  for (uint32_t k = 0; k < n; ++k) {
    children.spareItems[k] = children.items[sortIndex[k]];
    std::copy_n(BitsOf(children, sortIndex[k]), words, &children.spareBits[size_t{k} * words]);
  }
  // The spare storage becomes the level's; both keep their room for later levels.
  children.items.swap(children.spareItems);
  children.bits.swap(children.spareBits);
  children.tested.assign(n, kNeverTested);
}

std::span<const uint32_t> DenseSearch::RowsOf(const Level& level, uint32_t i) {
  rowList.clear();
  const uint64_t* bits = BitsOf(level, i);
  // Clearing the lowest set bit each time yields the rows in ascending bit order. Bit 5 of word 2
  // is position 133.
  for (uint32_t w = 0; w < level.words; ++w)
    for (uint64_t word = bits[w]; word != 0; word &= word - 1) {
      const uint32_t position = w * 64 + static_cast<uint32_t>(std::countr_zero(word));
      rowList.push_back(level.rowIds == nullptr ? position : (*level.rowIds)[position]);
    }
  return rowList;
}

bool DenseSearch::PrepareLevel(uint64_t threshold, uint32_t depth) {
  Level& level = levels[depth];
  if (level.count == 0) return false;
  Prune(level, threshold, depth);
  if (depth == 0)
    recorder.Control().topLevelTotal.store(level.count, std::memory_order_relaxed);
  if (level.count == 0) return false;
  // MineCandidate builds into the next level without checking that it exists. Appending to a deque
  // leaves references to the levels above valid.
  if (levels.size() == depth + 1) levels.emplace_back();
  return true;
}

// Returns false only when a stop was requested; a level with nothing left returns true. The
// siblings share `deeperThreshold`, so what recording one tile does to it applies to the subtrees
// after it, while this level keeps testing against `threshold`.
bool DenseSearch::MineLevel(uint64_t threshold, uint32_t depth,
                            std::span<const uint32_t> route) {
  SearchControl& control = recorder.Control();
  if (control.stopRequested.load(std::memory_order_relaxed)) return false;
  if (!PrepareLevel(threshold, depth)) return true;
  const Level& level = levels[depth];
  uint64_t deeperThreshold = threshold;
  for (uint32_t idx = walk.Begin(depth, route, level.count); idx < walk.End(depth); ++idx) {
    if (depth == 0) control.topLevelDone.store(idx, std::memory_order_relaxed);
    if (!walk.Visit(depth, idx, route)) break;
    if (!MineCandidate(level, idx, depth, threshold, deeperThreshold, TaskWalk::Below(route)))
      return false;
  }
  if (depth == 0) control.topLevelDone.store(level.count, std::memory_order_relaxed);
  return true;
}

bool DenseSearch::MineCandidate(const Level& level, uint32_t idx, uint32_t depth,
                                uint64_t threshold, uint64_t& deeperThreshold,
                                std::span<const uint32_t> route) {
  const SearchSettings& settings = recorder.Settings();
  const uint32_t length = depth + 1;
  const uint32_t support = level.supports[idx];
  const uint64_t area = static_cast<uint64_t>(support) * length;
  prefix[depth] = codes[level.items[idx]];
  if (TaskWalk::OwnsTile(route) && recorder.Takes(length, area, threshold)) {
    const std::span<const uint32_t> rows =
        recorder.WantsRows() ? RowsOf(level, idx) : std::span<const uint32_t>();
    recorder.Record({prefix.data(), length}, support, area, rows, deeperThreshold);
  }
  // The last candidate has none after it to combine with.
  if (idx + 1 == level.count) return true;
  // The existence search reads this level's bit sets directly, so a subtree without a tile to
  // record costs no child level.
  if (walk.SearchesNode(route) && !existence.Exists(ExistenceSearch::BitQuery{
          level.bits.data(), level.words, {level.supports.data(), level.count}, idx, length,
          recorder.EffectiveThreshold(deeperThreshold), settings.minLength, settings.maxLength,
          &recorder.Control().stopRequested}))
    return true;

  Level& children = levels[depth + 1];
  BuildChildren(level, idx, children);
  if (children.count == 0) return true;
  SortChildren(children);
  if (ChildAreaBound({children.supports.data(), children.count}, depth) < threshold)
    return true;
  // The counters still describe the previous children in this level; Prune refills them if it
  // needs them.
  children.counted = false;
  return MineLevel(deeperThreshold, depth + 1, route);
}

std::unique_ptr<SubtreeSearch> DenseSearch::NewWorker() const {
  return std::make_unique<DenseSearch>();
}

// The planner must be a DenseSearch whose PlanTasks has run and whose levels outlive this worker's
// tasks. Two levels are made up front because a task starts in MineCandidate at depth 0, which
// writes to levels[1] with no PrepareLevel before it.
void DenseSearch::Attach(const SubtreeSearch& planner) {
  const auto& dense = static_cast<const DenseSearch&>(planner);
  recorder.StartWorker(dense.recorder);
  codes = dense.codes;
  sharedTop = &dense.levels[0];
  levels.clear();
  levels.resize(2);
  PrepareScratch(static_cast<uint32_t>(codes.size()));
}

std::vector<SubtreeTask> DenseSearch::PlanTasks() {
  // One task per top-level candidate; large ones are split while they run.
  std::vector<SubtreeTask> tasks;
  // Pruning comes first because it moves candidates, and the tasks name them by position.
  if (!PrepareLevel(recorder.Settings().minArea, 0)) return tasks;
  for (uint32_t i = 0; i < levels[0].count; ++i) tasks.push_back({{i}, i + 1, true});
  return tasks;
}

void DenseSearch::RunTask(const SubtreeTask& task, TileSink& out, TaskSplitter* splitter,
                          SubtreeTaskList* list) {
  recorder.SetSink(out);
  walk.StartTask(task, splitter, list);
  const uint64_t threshold = recorder.EffectiveThreshold(recorder.Settings().minArea);
  uint64_t deeperThreshold = threshold;
  const std::span<const uint32_t> route = task.route;
  // The first entry of the route picks the top-level candidate and the rest leads further down.
  // The shared level is only read, so workers can use it together.
  MineCandidate(*sharedTop, route[0], 0, threshold, deeperThreshold, route.subspan(1));
  // A candidate split over several tasks is counted by the one that ends it.
  if (task.endsCandidate) recorder.Control().topLevelDone.fetch_add(1, std::memory_order_relaxed);
}
