#include "search/SubtreeSearch.h"

#include <chrono>

#include "search/OrderedTaskRunner.h"
#include "search/WorkerAdmission.h"
#include "search/WorkerMemory.h"
#include "support/Memory.h"

namespace {

// Room in memory for tiles held back, per worker: one batch. What does not fit is spilled to
// a file, so a larger budget saves only file traffic (256 KiB ran no faster on chess or
// mushroom at 8 threads, and held 1 MiB more).
constexpr size_t kBufferedBytesPerWorker = size_t{64} << 10;

// A worker keeps the room its levels grew to for its largest task; after a task that took
// this many attaches it is dropped and attached afresh for its next one, so that the room is
// freed at a cost of at most one attach in this many.
constexpr int kTaskAttachesBeforeRefresh = 16;

// Workers join at least this far apart, so that the memory the last one took for its first
// levels shows before the next is admitted (WorkerMemory).
constexpr std::chrono::milliseconds kJoinSpacing{1};

// Lets workers take part by the memory the process holds (WorkerMemory); a worker that
// leaves frees its levels and hands their pages back, so that the memory falls.
class MemoryAdmission final : public WorkerAdmission {
 public:
  explicit MemoryAdmission(std::vector<std::unique_ptr<SubtreeSearch>>& workers)
      : workers(workers) {}
  bool Admits(uint32_t joined) override { return memory.Admits(joined); }
  bool Keeps() override { return memory.Keeps(); }
  void Left(uint32_t worker) override {
    workers[worker].reset();
    ReturnFreedMemory();
    memory.Left();
  }

 private:
  WorkerMemory memory;
  std::vector<std::unique_ptr<SubtreeSearch>>& workers;
};

std::unique_ptr<SubtreeSearch> AttachedWorker(const SubtreeSearch& planner) {
  std::unique_ptr<SubtreeSearch> worker = planner.NewWorker();
  worker->Attach(planner);
  return worker;
}

}  // namespace

bool RunSubtreeTasks(SubtreeSearch& planner, const SearchSettings& settings, uint32_t numWorkers,
                     TileSink& sink, SearchControl& control) {
  std::vector<SubtreeTask> planned = planner.PlanTasks();
  const uint32_t numPlanned = static_cast<uint32_t>(planned.size());
  if (numPlanned == 0) return !control.stopRequested.load();
  SubtreeTaskList list(std::move(planned));
  // Each worker attaches on its own thread when it joins; the first one's attach, timed here,
  // is what every further worker costs, so that a search over before it repays them runs on
  // fewer.
  std::vector<std::unique_ptr<SubtreeSearch>> workers(numWorkers);
  MemoryAdmission admission(workers);
  const auto began = std::chrono::steady_clock::now();
  workers[0] = AttachedWorker(planner);
  const auto workerCost = std::chrono::steady_clock::now() - began;
  OrderedTaskRunner::Limits limits;
  limits.threads = numWorkers;
  limits.bufferedBytes = settings.bufferedBytes != 0 ? settings.bufferedBytes
                                                     : kBufferedBytesPerWorker * numWorkers;
  if (settings.batchBytes != 0) limits.batchBytes = settings.batchBytes;
  OrderedTaskRunner runner(limits);
  runner.SetWorkerCost(workerCost);
  runner.SetAdmission(&admission, kJoinSpacing);
  return runner.Run(
      numPlanned,
      [&](uint32_t task, uint32_t worker, TileSink& out, TaskSplitter& splitter) {
        if (!workers[worker]) workers[worker] = AttachedWorker(planner);
        const auto taskBegan = std::chrono::steady_clock::now();
        workers[worker]->RunTask(list.Get(task), out, &splitter, &list);
        if (std::chrono::steady_clock::now() - taskBegan > kTaskAttachesBeforeRefresh * workerCost)
          workers[worker].reset();
      },
      sink, control);
}
