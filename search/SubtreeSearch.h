#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/SearchControl.h"
#include "search/SubtreeTask.h"
#include "search/TaskSplitter.h"
#include "search/TileSink.h"

// A search cut into subtree tasks, for running them side by side. The planner loads the
// search; workers attach to it while its top level still holds every item; PlanTasks then
// prunes that level (read-only from there on) and lists the tasks in search order. Running
// every task in order gives the sequential tiles in the sequential order (topk 0), or heaps
// whose merge is the sequential heap (topk above 0).
class SubtreeSearch {
 public:
  virtual ~SubtreeSearch() = default;
  // A fresh search of the same kind to attach as a worker.
  virtual std::unique_ptr<SubtreeSearch> NewWorker() const = 0;
  // With `sharedBound` (topk above 0) workers prune with the largest full-heap lowest area
  // any of them has reached, which never exceeds the final one.
  virtual void Attach(const SubtreeSearch& planner, std::atomic<uint64_t>* sharedBound) = 0;
  virtual std::vector<SubtreeTask> PlanTasks() = 0;
  // topk 0 hands the task's tiles to `out`, else keeps them in the worker's heap. With a
  // splitter the task hands the rest of its walk to `list` when workers wait.
  virtual void RunTask(const SubtreeTask& task, TileSink& out, TaskSplitter* splitter,
                       SubtreeTaskList* list) = 0;
  // Moves the worker's heap into the planner's.
  virtual void MergeHeapInto(SubtreeSearch& planner) = 0;
};

// Runs the planner's tasks on `numWorkers` worker threads into `sink`, which is called on
// the calling thread only; false when stopped. The planner then holds the merged heap.
bool RunSubtreeTasks(SubtreeSearch& planner, uint32_t numWorkers, uint32_t topk, TileSink& sink,
                     SearchControl& control);
