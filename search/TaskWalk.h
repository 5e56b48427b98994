#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "search/SubtreeTask.h"
#include "search/TaskSplitter.h"

// How a search walks its levels while it runs one SubtreeTask, and how it splits the rest of
// its walk off when workers wait: per depth, the candidate walked and where the walk ends.
// Without a task (a sequential run) every level walks all its candidates. The route handed
// to a level is the part of the task's route from that level on.
//
// A split-off part must first rebuild the levels along its route, which on sparse data with
// a large top-level item costs more than walking a few of its candidates. So a task that may
// split times its walk: what building each level on its path took, and how long its
// candidates take so far; it hands on a part only when the part's expected walk outweighs
// that rebuilding.
class TaskWalk {
 public:
  void Reset(uint32_t maxDepth);
  // `splitter` is null when the task must not split (tiles-mpi deals its tasks out whole).
  // Depth 0 walks task.route[0], which the search visits itself.
  void StartTask(const SubtreeTask& task, TaskSplitter* splitter, SubtreeTaskList* list);
  // The first candidate of `count` that level `depth` walks; the walk ends before End(depth).
  uint32_t Begin(uint32_t depth, std::span<const uint32_t> route, uint32_t count);
  uint32_t End(uint32_t depth) const { return walkEnd[depth]; }
  // Notes the candidate walked at `depth`; splits off part of what follows it when workers
  // wait. False when the run has halted: the walk ends without walking the candidate.
  bool Visit(uint32_t depth, uint32_t idx, std::span<const uint32_t> route);
  // Notes that the node walked at `depth` starts building its children: from here to the
  // children's walk is what a part split off below it must redo (its route's nodes are not
  // searched again).
  void Building(uint32_t depth) {
    if (splitter != nullptr) buildBegan[depth] = Now();
  }
  // The route below each candidate a level walks.
  static std::span<const uint32_t> Below(std::span<const uint32_t> route) {
    return route.empty() ? route : route.subspan(1);
  }
  // Whether the node reached with `below` left records its own tile: the part whose later
  // route entries are all 0 does.
  static bool OwnsTile(std::span<const uint32_t> below);
  // Whether the node reached with `below` left is searched for tiles before the walk goes
  // below it: all but the nodes on a split-off task's route.
  bool SearchesNode(std::span<const uint32_t> below) const {
    return below.empty() || !routeSearched;
  }

 private:
  // Times are only compared with one another, so the processor's time-stamp counter serves
  // where there is one: read at every node, it costs less than half a clock read.
  using Ticks = int64_t;
  static Ticks Now() {
#if defined(__x86_64__)
    return static_cast<Ticks>(__rdtsc());
#else
    return std::chrono::steady_clock::now().time_since_epoch().count();
#endif
  }

  // The shallowest level at or below `depth` from which handing on a part pays, with where
  // that part starts; false when none does.
  bool ChooseSplit(uint32_t depth, uint32_t& level, uint32_t& from) const;
  // Splits off the walk from candidate `from` at `depth` on, with the later siblings at each
  // level above; false when refused.
  bool SplitOff(uint32_t depth, uint32_t from);
  uint32_t WalkLevel() const { return static_cast<uint32_t>(taskRoute.size()) - 1; }

  std::vector<uint32_t> taskRoute;
  uint32_t taskEnd = 0;
  bool routeSearched = false;
  TaskSplitter* splitter = nullptr;
  SubtreeTaskList* list = nullptr;
  std::vector<uint32_t> walkedIdx;
  std::vector<uint32_t> walkEnd;
  // Timed only while a task may split: per depth, the first candidate the level walks, when
  // its walk began, when its current node began building its children, and the time
  // building the level took.
  std::vector<uint32_t> walkFirst;
  std::vector<Ticks> levelBegan;
  std::vector<Ticks> buildBegan;
  std::vector<Ticks> buildTime;
};
