#include "search/SubtreeSearch.h"

#include "search/OrderedTaskRunner.h"

namespace {

// What the runner hands over for top-k tasks, which keep their tiles in heaps: nothing.
class NoTiles : public TileSink {
 public:
  explicit NoTiles(bool wantsRows) : wantsRows(wantsRows) {}
  void Take(const FoundTile&) override {}
  bool WantsRows() const override { return wantsRows; }

 private:
  bool wantsRows;
};

}  // namespace

bool RunSubtreeTasks(SubtreeSearch& planner, uint32_t numWorkers, uint32_t topk, TileSink& sink,
                     SearchControl& control) {
  std::atomic<uint64_t> bound{0};
  std::vector<std::unique_ptr<SubtreeSearch>> workers;
  for (uint32_t w = 0; w < numWorkers; ++w) {
    workers.push_back(planner.NewWorker());
    workers.back()->Attach(planner, topk == 0 ? nullptr : &bound);
  }
  std::vector<SubtreeTask> planned = planner.PlanTasks();
  const uint32_t numPlanned = static_cast<uint32_t>(planned.size());
  SubtreeTaskList list(std::move(planned));
  OrderedTaskRunner::Limits limits;
  limits.threads = numWorkers;
  OrderedTaskRunner runner(limits);
  NoTiles noTiles(sink.WantsRows());
  const bool completed = runner.Run(
      numPlanned,
      [&](uint32_t task, uint32_t worker, TileSink& out, TaskSplitter& splitter) {
        workers[worker]->RunTask(list.Get(task), out, topk == 0 ? &splitter : nullptr, &list);
      },
      topk == 0 ? sink : noTiles, control);
  for (const auto& worker : workers) worker->MergeHeapInto(planner);
  return completed;
}
