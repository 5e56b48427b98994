#include "search/SubtreeSearch.h"

#include "search/OrderedTaskRunner.h"

namespace {

// Room in memory for tiles held back, per worker; what does not fit is spilled to a file, so
// a larger budget saves only file traffic, and memory goes to the workers' own levels.
constexpr size_t kBufferedBytesPerWorker = size_t{256} << 10;

}  // namespace

bool RunSubtreeTasks(SubtreeSearch& planner, const SearchSettings& settings, uint32_t numWorkers,
                     TileSink& sink, SearchControl& control) {
  std::vector<std::unique_ptr<SubtreeSearch>> workers;
  for (uint32_t w = 0; w < numWorkers; ++w) {
    workers.push_back(planner.NewWorker());
    workers.back()->Attach(planner);
  }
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
