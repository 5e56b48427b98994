#include "search/SubtreeSearch.h"

#include <exception>
#include <mutex>

#include "search/OrderedTaskRunner.h"
#include "search/WorkerThreads.h"

namespace {

// Room for tiles held back, per worker: each worker runs ahead of the hand-over, and tiles
// take a few bytes each in their batches.
constexpr size_t kBufferedBytesPerWorker = size_t{4} << 20;

// New workers attached to the planner, each on a thread of its own: attaching builds a
// worker's own row index, which on sparse data takes milliseconds a worker, so attaching them
// one after the other would cost the caller that many times over.
std::vector<std::unique_ptr<SubtreeSearch>> AttachWorkers(const SubtreeSearch& planner,
                                                          uint32_t numWorkers) {
  std::vector<std::unique_ptr<SubtreeSearch>> workers;
  for (uint32_t w = 0; w < numWorkers; ++w) workers.push_back(planner.NewWorker());
  std::mutex mutex;
  std::exception_ptr failure;
  auto attach = [&](uint32_t w) {
    try {
      workers[w]->Attach(planner);
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
    }
  };
  uint32_t attached = 0;
  {
    auto crew = WorkerThreads::Shared().Start(numWorkers, attach);
    attached = crew->Size();
  }
  // Those the pool had no thread for attach here.
  for (uint32_t w = attached; w < numWorkers; ++w) attach(w);
  if (failure) std::rethrow_exception(failure);
  return workers;
}

}  // namespace

bool RunSubtreeTasks(SubtreeSearch& planner, const SearchSettings& settings, uint32_t numWorkers,
                     TileSink& sink, SearchControl& control) {
  std::vector<std::unique_ptr<SubtreeSearch>> workers = AttachWorkers(planner, numWorkers);
  std::vector<SubtreeTask> planned = planner.PlanTasks();
  const uint32_t numPlanned = static_cast<uint32_t>(planned.size());
  SubtreeTaskList list(std::move(planned));
  OrderedTaskRunner::Limits limits;
  limits.threads = numWorkers;
  limits.bufferedBytes = settings.bufferedBytes != 0 ? settings.bufferedBytes
                                                     : kBufferedBytesPerWorker * numWorkers;
  if (settings.batchBytes != 0) limits.batchBytes = settings.batchBytes;
  OrderedTaskRunner runner(limits);
  return runner.Run(
      numPlanned,
      [&](uint32_t task, uint32_t worker, TileSink& out, TaskSplitter& splitter) {
        workers[worker]->RunTask(list.Get(task), out, &splitter, &list);
      },
      sink, control);
}
