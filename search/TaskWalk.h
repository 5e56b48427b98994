#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "search/SubtreeTask.h"
#include "search/TaskSplitter.h"

// How a search walks its levels while it runs one SubtreeTask, and how it splits the rest of
// its walk off when workers wait: per depth, the candidate walked and where the walk ends.
// Without a task (a sequential run) every level walks all its candidates. The route handed
// to a level is the part of the task's route from that level on.
class TaskWalk {
 public:
  void Reset(uint32_t maxDepth);
  // `splitter` is null when the task must not split (tiles-mpi deals its tasks out whole).
  // Depth 0 walks task.route[0], which the search visits itself.
  void StartTask(const SubtreeTask& task, TaskSplitter* splitter, SubtreeTaskList* list);
  // The first candidate of `count` that level `depth` walks; the walk ends before End(depth).
  uint32_t Begin(uint32_t depth, std::span<const uint32_t> route, uint32_t count);
  uint32_t End(uint32_t depth) const { return walkEnd[depth]; }
  // Notes the candidate walked at `depth`; splits off what follows it when workers wait.
  // False when the task has been given up, or has handed the candidate and the rest of its
  // walk on: the walk ends without walking the candidate.
  bool Visit(uint32_t depth, uint32_t idx, std::span<const uint32_t> route);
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
  // Splits off the walk from candidate `from` at `depth` on; false when refused.
  bool SplitOff(uint32_t depth, uint32_t from);

  std::vector<uint32_t> taskRoute;
  uint32_t taskEnd = 0;
  bool routeSearched = false;
  TaskSplitter* splitter = nullptr;
  SubtreeTaskList* list = nullptr;
  std::vector<uint32_t> walkedIdx;
  std::vector<uint32_t> walkEnd;
};
