#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "search/TaskSplitter.h"

// One part of a search in search order: the path `route` of candidate indexes (a top-level
// candidate, then one of its pruned and sorted children, ...) whose last level walks the
// candidates from route.back() up to `end` with the subtrees below them. A node on the route
// records its own tile in the part whose later route entries are all 0.
struct SubtreeTask {
  std::vector<uint32_t> route;
  uint32_t end = 0;
  // The last part of its top-level candidate.
  bool endsCandidate = true;
  // Split off a running walk, which searched the nodes on the route for tiles before it
  // walked below them: they need not be searched again.
  bool routeSearched = false;
};

// The tasks of a parallel run by number: the planned ones, then those running tasks split
// off, under the numbers the splitter gives (a number comes back once its task is handed
// over). Workers share it. tiles-mpi passes its own, which sends the parts to another rank.
class SubtreeTaskList {
 public:
  explicit SubtreeTaskList(std::vector<SubtreeTask> planned) : tasks(planned.begin(), planned.end()) {}
  virtual ~SubtreeTaskList() = default;
  SubtreeTask Get(uint32_t number) const;
  // Splits `rest` off the running task through its splitter, under the numbers it gives;
  // false when the splitter refused.
  virtual bool SplitOff(TaskSplitter& splitter, const std::vector<SubtreeTask>& rest);

 private:
  mutable std::mutex mutex;
  std::deque<SubtreeTask> tasks;
};
