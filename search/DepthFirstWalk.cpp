/*
 * Walks item sets depth first over a storage type that supplies the levels, their pruning and
 * their intersections. Begin loads the top level, and Run then mines it on this thread or hands
 * its candidates to workers as tasks. For each candidate the walk checks closedness, records the
 * tile, and tries to rule out the subtree before building the next level. Every candidate entered
 * in `work` is also left there, which keeps its account of the walk balanced.
 */
#include "search/DepthFirstWalk.h"

#include <algorithm>

#include "search/BitSetLevels.h"
#include "search/ChildBound.h"
#include "search/ClosureCheck.h"
#include "search/RowListLevels.h"
#include "search/SubtreeBound.h"

template <class Levels>
void DepthFirstWalk<Levels>::Begin(SearchInput input, const SearchSettings& settings,
                                   TileSink& runSink, SearchControl& control) {
  // The recorder comes first, since loading the storage and preparing the scratch both use it.
  recorder.Start(settings, runSink, control);
  sink = &runSink;
  // The codes are moved out, so storage.Load must not count on finding them in `input`.
  codes = std::move(input.codes);
  // A tile's items all lie in one row, so no walk goes deeper than the longest row.
  deepest = input.rowLengths.empty()
                ? 0
                : *std::max_element(input.rowLengths.begin(), input.rowLengths.end());
  levels.clear();
  storage.Load(input, levels.emplace_back(), recorder);
  PrepareScratch();
}

template <class Levels>
void DepthFirstWalk<Levels>::PrepareScratch() {
  // Depth d writes entry d, so one entry per item of the longest row is enough.
  prefix.assign(deepest, 0);
  prefixPositions.assign(deepest, 0);
  walk.Reset(deepest);
  work.Reset(deepest, recorder.Control());
}

template <class Levels>
SearchOutcome DepthFirstWalk<Levels>::Run(uint32_t workers) {
  const SearchSettings& settings = recorder.Settings();
  // Top-k stays on one thread: a worker's heap raises its thresholds at other moments than
  // the sequential walk does, and a node pruned at another threshold can order its children
  // differently, so a tile's items could come out in another order.
  const bool parallel = workers > 1 && settings.topk == 0;
  const bool completed =
      parallel ? RunSubtreeTasks(*this, settings, workers, *sink, recorder.Control())
               : MineLevel(settings.minArea, 0, {});
  storage.Release();
  recorder.Drain();
  // Workers read levels[0] through `sharedTop`, so it is dropped only after the tasks have run.
  levels.clear();
  return completed ? SearchOutcome::Completed : SearchOutcome::Stopped;
}

// Prunes the level and makes room for the one below, which WalkCandidate uses unchecked. MineLevel
// holds a reference to this level while deeper calls append, so the container must not move its
// elements.
template <class Levels>
bool DepthFirstWalk<Levels>::PrepareLevel(uint64_t threshold, uint32_t depth) {
  Level& level = levels[depth];
  if (level.count == 0) return false;
  storage.Prune(level, threshold, depth);
  if (depth == 0)
    recorder.Control().topLevelTotal.store(level.count, std::memory_order_relaxed);
  if (level.count == 0) return false;
  if (levels.size() == depth + 1) levels.emplace_back();
  return true;
}

// False means a requested stop and ends the whole walk, while an empty level is an ordinary true.
// `deeperThreshold` carries over from one sibling to the next, and `threshold` stays fixed for
// this level's own tiles.
template <class Levels>
bool DepthFirstWalk<Levels>::MineLevel(uint64_t threshold, uint32_t depth,
                                       std::span<const uint32_t> route) {
  SearchControl& control = recorder.Control();
  if (control.stopRequested.load(std::memory_order_relaxed)) return false;
  if (!PrepareLevel(threshold, depth)) return true;
  const Level& level = levels[depth];
  uint64_t deeperThreshold = threshold;
  for (uint32_t idx = walk.Begin(depth, route, level.count); idx < walk.End(depth); ++idx) {
    if (depth == 0) control.topLevelDone.store(idx, std::memory_order_relaxed);
    if (!walk.Visit(depth, idx, route)) break;
    work.Enter(depth, idx, level.count);
    if (!MineCandidate(level, idx, depth, threshold, deeperThreshold, TaskWalk::Below(route)))
      return false;
  }
  if (depth == 0) control.topLevelDone.store(level.count, std::memory_order_relaxed);
  return true;
}

// Wraps WalkCandidate so that work.Leave runs whichever of its many returns is taken.
// `walkedBelow` stays 0 when no child level was walked.
template <class Levels>
bool DepthFirstWalk<Levels>::MineCandidate(const Level& level, uint32_t idx, uint32_t depth,
                                           uint64_t threshold, uint64_t& deeperThreshold,
                                           std::span<const uint32_t> route) {
  uint32_t walkedBelow = 0;
  const bool going =
      WalkCandidate(level, idx, depth, threshold, deeperThreshold, route, walkedBelow);
  work.Leave(depth, walkedBelow, TaskWalk::OwnsTile(route));
  return going;
}

// Goes from cheap tests to costly ones: closedness, the tile itself, the storage's own subtree
// test, the optional bound, and only then the children. Each early true skips just this subtree.
template <class Levels>
bool DepthFirstWalk<Levels>::WalkCandidate(const Level& level, uint32_t idx, uint32_t depth,
                                           uint64_t threshold, uint64_t& deeperThreshold,
                                           std::span<const uint32_t> route,
                                           uint32_t& walkedBelow) {
  const uint32_t length = depth + 1;
  const uint32_t support = level.supports[idx];
  const uint64_t area = static_cast<uint64_t>(support) * length;
  prefix[depth] = codes[level.items[idx]];
  // Written before the closure test, which reads the positions up to and including this one.
  prefixPositions[depth] = level.items[idx];
  // Asked even when another task owns the tile. A check such as ClosureCheck::JudgeStacked builds
  // on the rows left at the depth above, so no depth on the path may be left out.
  const ClosureCheck::Verdict closedness =
      recorder.Settings().closed ? storage.Closure(level, idx, {prefixPositions.data(), length})
                                 : ClosureCheck::Verdict::Closed;
  // NotClosed does not end the walk here: the tile goes unrecorded, but a set below it may be
  // closed.
  if (closedness == ClosureCheck::Verdict::NoneClosedBelow) return true;
  if (TaskWalk::OwnsTile(route) && closedness == ClosureCheck::Verdict::Closed &&
      recorder.Takes(length, area, threshold)) {
    const std::span<const uint32_t> rows =
        recorder.WantsRows() ? storage.Rows(level, idx) : std::span<const uint32_t>();
    recorder.Record({prefix.data(), length}, support, area, rows, deeperThreshold);
  }
  if (idx + 1 == level.count) return true;
  if (walk.SearchesNode(route) &&
      !storage.MayHold(level, idx, depth, recorder.SubtreeThreshold(deeperThreshold)))
    return true;
  const SubtreeBound* bound = recorder.Settings().bound;
  // Tiles below lie within this candidate's rows, so the bound can reject them all from these rows
  // alone.
  if (bound != nullptr && storage.SkipsSubtrees() && !bound->MayBeatWithin(storage.Rows(level, idx)))
    return true;

  Level& children = levels[depth + 1];
  walk.Building(depth);
  storage.BuildChildren(level, idx, depth, children);
  if (children.count == 0) return true;
  if (ChildAreaBound({children.supports.data(), children.count}, depth) < threshold) {
    // The storage is told that these children, though built, will not be walked.
    storage.Abandon(children);
    return true;
  }
  // The children are pruned against the threshold as recording has left it, not the one this level
  // started with.
  const bool going = MineLevel(deeperThreshold, depth + 1, route);
  // MineLevel pruned the children first and handed its weights to those left.
  walkedBelow = children.count;
  return going;
}

// The planner must have the same Levels type and a pruned top level that outlives the tasks. The
// worker's own levels[0] stays unused, so depth still equals the index, and levels[1] is ready for
// the first children.
template <class Levels>
void DepthFirstWalk<Levels>::Attach(const SubtreeSearch& planner) {
  const auto& search = static_cast<const DepthFirstWalk&>(planner);
  recorder.StartWorker(search.recorder);
  codes = search.codes;
  deepest = search.deepest;
  sharedTop = &search.levels[0];
  storage.Attach(search.storage, *sharedTop);
  levels.clear();
  levels.resize(2);
  PrepareScratch();
}

template <class Levels>
std::vector<SubtreeTask> DepthFirstWalk<Levels>::PlanTasks() {
  // One task per top-level candidate; large ones are split while they run, where workers
  // wait for work.
  std::vector<SubtreeTask> tasks;
  // Task positions refer to the pruned order, so the top level must not change once they are
  // handed out.
  if (!PrepareLevel(recorder.Settings().minArea, 0)) return tasks;
  for (uint32_t i = 0; i < levels[0].count; ++i) tasks.push_back({{i}, i + 1, true});
  return tasks;
}

// Enters one top-level candidate directly, without MineLevel, because the shared level is already
// pruned. It therefore makes the work.Enter call itself that MineLevel makes elsewhere.
template <class Levels>
void DepthFirstWalk<Levels>::RunTask(const SubtreeTask& task, TileSink& out,
                                     TaskSplitter* splitter, SubtreeTaskList* list) {
  recorder.SetSink(out);
  walk.StartTask(task, splitter, list);
  // Starts from the recorder's current threshold, which is then fixed for the task's top-level
  // tile.
  const uint64_t threshold = recorder.EffectiveThreshold(recorder.Settings().minArea);
  uint64_t deeperThreshold = threshold;
  const std::span<const uint32_t> route = task.route;
  work.StartTask(splitter);
  work.Enter(0, route[0], sharedTop->count);
  MineCandidate(*sharedTop, route[0], 0, threshold, deeperThreshold, route.subspan(1));
  work.EndTask();
  // Only the task that ends a candidate counts it, so splitting does not inflate the progress.
  if (task.endsCandidate) recorder.Control().topLevelDone.fetch_add(1, std::memory_order_relaxed);
}

// The member bodies are in this source file, so each storage type has to be instantiated here for
// other files to link against it.
template class DepthFirstWalk<RowListLevels>;
template class DepthFirstWalk<BitSetLevels>;
