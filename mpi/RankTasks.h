#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "search/EngineRegistry.h"
#include "search/SearchControl.h"
#include "search/SearchSettings.h"
#include "search/SubtreeTask.h"
#include "search/TaskSplitter.h"
#include "search/TileSink.h"

class Database;
class SearchWalk;
class SubtreeSearch;

// A top-k-free search loaded on one rank as one process would walk it (bit sets on dense
// data), with its top level pruned, so that a task's route means the same subtree on every
// rank; its workers run tasks side by side.
class RankTasks {
 public:
  // The walk `plan` begins, with as many workers as settings.threads asks for, at most a
  // rank's slots.
  RankTasks(const Database& database, const SearchSettings& settings, TaskPlanner plan,
            SearchControl& control);
  ~RankTasks();

  uint32_t Workers() const { return static_cast<uint32_t>(workers.size()); }
  // One task per top-level candidate, in search order.
  const std::vector<SubtreeTask>& Planned() const { return planned; }
  // The most candidates a route can name: one per level.
  uint32_t MaxRoute() const { return maxRoute; }
  // Runs `task` on worker `worker` (one task at a time per worker) into `out`; it splits
  // off parts through `splitter` into `parts` when asked.
  void Run(uint32_t worker, const SubtreeTask& task, TileSink& out, TaskSplitter& splitter,
           SubtreeTaskList& parts);

 private:
  // The planner's own sink: top-k-free tasks hand their tiles to the sink they run with.
  class NoTiles : public TileSink {
   public:
    void Take(const FoundTile&) override {}
  };

  NoTiles noTiles;
  std::unique_ptr<SearchWalk> planner;
  std::vector<std::unique_ptr<SubtreeSearch>> workers;
  std::vector<SubtreeTask> planned;
  uint32_t maxRoute = 0;
};
