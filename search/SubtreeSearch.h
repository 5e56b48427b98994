#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "search/SearchControl.h"
#include "search/SearchSettings.h"
#include "search/SubtreeTask.h"
#include "search/TaskSplitter.h"
#include "search/TileSink.h"

// A search cut into subtree tasks, for running them side by side. The planner loads the
// search; PlanTasks prunes its top level (read-only from there on) and lists the tasks in
// search order; workers then attach to it, each when it is first needed. Running
// every task in order gives the sequential tiles in the sequential order. Only searches
// without top-k are cut: a top-k walk raises its thresholds as its heap fills, and a node
// pruned at another threshold can order a tile's items otherwise.
class SubtreeSearch {
 public:
  virtual ~SubtreeSearch() = default;
  // A fresh search of the same kind to attach as a worker.
  virtual std::unique_ptr<SubtreeSearch> NewWorker() const = 0;
  virtual void Attach(const SubtreeSearch& planner) = 0;
  virtual std::vector<SubtreeTask> PlanTasks() = 0;
  // Hands the task's tiles to `out`. With a splitter the task hands the rest of its walk to
  // `list` when workers wait.
  virtual void RunTask(const SubtreeTask& task, TileSink& out, TaskSplitter* splitter,
                       SubtreeTaskList* list) = 0;
};

// Runs the planner's tasks on `numWorkers` worker threads into `sink`, which is called on
// the calling thread only; false when stopped.
bool RunSubtreeTasks(SubtreeSearch& planner, const SearchSettings& settings, uint32_t numWorkers,
                     TileSink& sink, SearchControl& control);
