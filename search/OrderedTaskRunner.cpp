#include "search/OrderedTaskRunner.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "search/BatchingTileSink.h"
#include "search/WorkerThreads.h"

namespace {

// How a worker takes part in a run.
struct Part {
  uint32_t worker;
  std::chrono::steady_clock::time_point due;
  WorkerAdmission* admission;
  std::chrono::nanoseconds spacing;
};

// A worker's life: join the run when it is due, then claim the next task in order and run
// it, until none is left or the admission lets it go.
void Work(OrderedTileBuffer& buffer, const OrderedTaskRunner::Task& task, const Part& part,
          bool wantsRows, size_t batchBytes, const TileTextSink* text) {
  if (!buffer.Enlist(part.worker, part.due, part.admission, part.spacing)) return;
  const bool mayLeave = part.worker != 0 && part.admission != nullptr;
  uint32_t claimed = 0;
  while (true) {
    if (mayLeave && !part.admission->Keeps()) {
      buffer.Leave();
      part.admission->Left(part.worker);
      return;
    }
    if (!buffer.ClaimTask(claimed)) return;
    try {
      BatchingTileSink out(buffer, claimed, wantsRows, batchBytes, text);
      task(claimed, part.worker, out, out);
      out.Finish();
    } catch (...) {
      buffer.Halt(std::current_exception());
      return;
    }
  }
}

// On the calling thread alone nobody waits for work, so nothing asks for a split.
class NoSplitting : public TaskSplitter {
 public:
  Request Requested() const override { return Request::kNone; }
  bool SplitOff(uint32_t, std::vector<uint32_t>&) override {
    throw std::string("OrderedTaskRunner - A task split off work on the calling thread.");
  }
};

// Halts the buffer when the caller leaves, normally or by an exception from the sink, so
// that the workers return before they are joined.
class HaltOnExit {
 public:
  explicit HaltOnExit(OrderedTileBuffer& buffer) : buffer(buffer) {}
  ~HaltOnExit() { buffer.Halt(); }
  HaltOnExit(const HaltOnExit&) = delete;
  HaltOnExit& operator=(const HaltOnExit&) = delete;

 private:
  OrderedTileBuffer& buffer;
};

}  // namespace

bool OrderedTaskRunner::RunOnCaller(uint32_t numTasks, const Task& task, TileSink& sink,
                                    SearchControl& control) {
  NoSplitting noSplitting;
  for (uint32_t t = 0; t < numTasks; ++t) {
    if (control.stopRequested.load()) return false;
    task(t, 0, sink, noSplitting);
  }
  return !control.stopRequested.load();
}

bool OrderedTaskRunner::Run(uint32_t numTasks, const Task& task, TileSink& sink,
                            SearchControl& control) {
  stats = Stats();
  // Every worker starts, even with fewer tasks: running tasks may split off more.
  const uint32_t numWorkers = limits.threads;
  if (numWorkers <= 1 || numTasks == 0) return RunOnCaller(numTasks, task, sink, control);
  OrderedTileBuffer buffer(numTasks, numWorkers, limits.bufferedBytes, control);
  const bool wantsRows = sink.WantsRows();
  // The workers format the tiles of a sink that takes text, so that this thread only writes.
  const TileTextSink* text = sink.AsText();
  bool completed = false;
  // Outlives the crew: a worker that starts late reads it after the delivery has ended.
  const auto began = std::chrono::steady_clock::now();
  {
    // Declared first, so that the buffer halts before the crew is waited for.
    std::unique_ptr<WorkerThreads::Crew> crew;
    HaltOnExit halt(buffer);
    crew = threads.Start(numWorkers, [&](uint32_t w) {
      const Part part{w, began + w * workerCost, admission, admissionSpacing};
      Work(buffer, task, part, wantsRows, limits.batchBytes, text);
    });
    completed = buffer.Deliver(sink);
  }
  stats = buffer.GetStats();
  buffer.RethrowFailure();
  return completed;
}
