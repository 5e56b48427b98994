#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "search/OrderedTileBuffer.h"
#include "search/SearchControl.h"
#include "search/TaskSplitter.h"
#include "search/TileSink.h"
#include "search/WorkerAdmission.h"
#include "search/WorkerThreads.h"

// Runs numbered tasks on worker threads and hands their tiles to one sink in task order, each
// task's in the order it produced them: the sequence one thread running the tasks one after
// the other gives. The sink is called on the calling thread only, while later tasks still
// run, so output streams and the sink needs no locking. Memory stays bounded as
// OrderedTileBuffer describes: what does not fit waits in a spill file, not in memory.
class OrderedTaskRunner {
 public:
  struct Limits {
    // Worker threads; 1 runs every task on the calling thread, without buffering.
    uint32_t threads = 1;
    // Tiles held back for tasks ahead of the one being handed over.
    size_t bufferedBytes = size_t{8} << 20;
    // A task passes its tiles on in batches of about this size.
    size_t batchBytes = size_t{64} << 10;
  };

  using Stats = OrderedTileBuffer::Stats;

  // Runs `task` as worker `worker` (below the thread count): a worker runs one task at a
  // time, so scratch kept per worker needs no locking. The tiles go into `out`; `splitter`
  // adds tasks after the running one, under numbers it gives (those of tasks handed over are
  // used again), and says kStop once the run has halted.
  using Task =
      std::function<void(uint32_t task, uint32_t worker, TileSink& out, TaskSplitter& splitter)>;

  explicit OrderedTaskRunner(Limits limits, WorkerThreads& threads = WorkerThreads::Shared())
      : limits(limits), threads(threads) {}

  // False when control.stopRequested cut the run short; the sink has then received a prefix
  // of the ordered tiles. An exception from a task or the sink stops every worker and is
  // rethrown here.
  bool Run(uint32_t numTasks, const Task& task, TileSink& sink, SearchControl& control);
  // What a worker costs before its first task (such as attaching to the search): worker w
  // joins a run only once it has lasted w times this, so that a run too short to repay the
  // cost ends on fewer workers. By default every worker joins at once.
  void SetWorkerCost(std::chrono::nanoseconds cost) { workerCost = cost; }
  // Workers then join one at a time, at least `spacing` apart, and take part as `admission`
  // decides (it must outlive the runs).
  void SetAdmission(WorkerAdmission* decides, std::chrono::nanoseconds spacing) {
    admission = decides;
    admissionSpacing = spacing;
  }
  const Stats& GetStats() const { return stats; }

 private:
  bool RunOnCaller(uint32_t numTasks, const Task& task, TileSink& sink, SearchControl& control);

  Limits limits;
  std::chrono::nanoseconds workerCost{0};
  WorkerAdmission* admission = nullptr;
  std::chrono::nanoseconds admissionSpacing{0};
  WorkerThreads& threads;
  Stats stats;
};
