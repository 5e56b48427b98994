#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "search/SearchControl.h"
#include "search/SearchSettings.h"
#include "search/SubtreeTask.h"
#include "search/TileSink.h"

class Database;
class SearchWalk;
class SubtreeSearch;

// A top-k-free search cut into subtree tasks the same way on every rank, so that a task
// number means the same subtree everywhere; `workers` engines run tasks side by side.
class RankTasks {
 public:
  RankTasks(const Database& database, const SearchSettings& settings, uint32_t workers,
            SearchControl& control);
  ~RankTasks();

  uint32_t NumTasks() const { return static_cast<uint32_t>(tasks.size()); }
  // Runs task `task` on worker `worker` (one task at a time per worker) into `out`.
  void Run(uint32_t task, uint32_t worker, TileSink& out);

 private:
  // The planner's own sink: top-k-free tasks hand their tiles to the sink they run with.
  class NoTiles : public TileSink {
   public:
    void Take(const FoundTile&) override {}
  };

  NoTiles noTiles;
  std::unique_ptr<SearchWalk> planner;
  std::vector<std::unique_ptr<SubtreeSearch>> workers;
  std::vector<SubtreeTask> tasks;
};
