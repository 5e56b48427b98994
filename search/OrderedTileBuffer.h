#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "search/SearchControl.h"
#include "search/SpillFile.h"
#include "search/TileBatch.h"
#include "search/TileSink.h"
#include "search/WorkerAdmission.h"

// Gathers the tiles of numbered tasks, produced side by side in batches, and hands them to
// one sink in task order: the order of running the tasks one after the other. A running task
// may split off new tasks that come right after it in that order.
//
// Every batch, a task's last one included, is admitted to memory against one count of the
// bytes held back, which includes the batches of the task being handed over (the front):
// - a batch of any other task is held in memory when it fits within its share of the
//   budget, else set aside in a spill file until its turn comes, so such tasks never wait;
//   the nearest running task's share is the whole budget, each running task between it and
//   the front takes a 1/threads part off a later one's, so that the nearest keep the room;
// - the front's batch waits only while the front has an earlier batch not yet taken and the
//   count would pass the budget.
// So only the front passes the budget, by at most one batch: the count never exceeds the
// budget plus the largest batch, and no task's work is thrown away to make room. Producers
// claim the earliest unclaimed task in hand-over order; with none to claim, they ask the
// earliest running task to split. Every wait also ends when the run halts: on a failure, a
// Halt, or control.stopRequested (which is polled, as a signal handler sets it without
// notifying).
class OrderedTileBuffer {
 public:
  struct Stats {
    size_t peakBufferedBytes = 0;
    size_t largestBatchBytes = 0;
    // Set aside in the spill file.
    size_t spilledBatches = 0;
    uint64_t spilledBytes = 0;
    // Workers that joined the run (Enlist), and those of them that left it early (Leave).
    uint32_t workersJoined = 0;
    uint32_t workersLeft = 0;
  };

  OrderedTileBuffer(uint32_t numTasks, uint32_t threads, size_t bufferedBytes,
                    SearchControl& control);

  // Waits for `worker`'s turn to join the run: once the workers numbered before it have
  // joined, not before `when` nor before `spacing` has passed since the last one joined, and
  // only once `admission` (when given) admits it; false when the run's work ended (or it
  // halted) before then. Worker 0 joins at once.
  bool Enlist(uint32_t worker, std::chrono::steady_clock::time_point when,
              WorkerAdmission* admission = nullptr,
              std::chrono::nanoseconds spacing = std::chrono::nanoseconds{0});
  // Notes that a worker that joined leaves the run before its work ended.
  void Leave();
  // The next task to run into `task`; false when none is left (and no running task can split
  // off more) or halted.
  bool ClaimTask(uint32_t& task);
  // Whether a producer waits for work that this task could split off.
  bool WantsTasks(uint32_t task) const {
    if (!wanted.load(std::memory_order_relaxed)) return false;
    const uint32_t asked = splitTask.load(std::memory_order_relaxed);
    return asked == task || asked == kAnyTask;
  }
  // Adds `count` tasks right after the running `task`, their numbers in `numbers` in
  // hand-over order: new ones, or those of tasks handed over. False once halted.
  bool SplitOff(uint32_t task, uint32_t count, std::vector<uint32_t>& numbers);
  // Adds a batch of the running task's tiles, to memory once it is admitted or to the spill
  // file; `last` when the task has ended. False when the run halted: its later tiles are not
  // wanted. Throws when the spill file fails.
  bool Publish(uint32_t task, TileBatch&& batch, bool last);
  // Hands the tiles over in task order, on the calling thread, until every task has ended
  // (true) or the run halts or is stopped (false: the sink got a prefix of the order).
  // Throws when a spilled batch cannot be read back.
  bool Deliver(TileSink& sink);
  // Makes every wait return false; the first failure given is kept for RethrowFailure.
  void Halt(std::exception_ptr failure = nullptr);
  void RethrowFailure() const;
  bool Halted() const { return halted || StopRequested(); }
  // Read once producers and the deliverer are done.
  const Stats& GetStats() const { return stats; }

 private:
  static constexpr uint32_t kNoTask = UINT32_MAX;
  static constexpr uint32_t kAnyTask = UINT32_MAX - 1;

  enum class State { Unclaimed, Running, Done };

  // A batch in memory, or where the spill file holds its bytes.
  struct HeldBatch {
    TileBatch batch;
    bool spilled = false;
    SpillFile::Extent extent;
  };

  struct Slot {
    // Batches waiting to be handed over; a deque, so that the records of those handed over
    // go as they are taken and a long task's records do not pile up.
    std::deque<HeldBatch> ready;
    size_t readyBytes = 0;
    // Work (WorkShare) of batches without tiles, counted once the task is handed over;
    // storing an empty batch would cost an allocation on a worker thread for nothing.
    uint64_t workWithoutTiles = 0;
    State state = State::Unclaimed;
    // The task after this one in hand-over order.
    uint32_t next = kNoTask;
  };

  bool StopRequested() const { return control.stopRequested.load(); }
  template <class Ready>
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Ready ready);
  // Whether a task runs or waits to be claimed.
  bool WorkLeft() { return running > 0 || FirstUnclaimed() != kNoTask; }
  // The first task from the front on that is in `state`, or kNoTask.
  uint32_t FirstFromFront(State state) const;
  // The earliest unclaimed task in hand-over order, or kNoTask.
  uint32_t FirstUnclaimed();
  // Whether `bytes` more of `task`'s tiles may be held back in memory now.
  bool Admits(uint32_t task, size_t bytes) const;
  // Holds a batch with tiles in memory or, for a task other than the front, in the spill
  // file; false when halted meanwhile.
  bool Hold(std::unique_lock<std::mutex>& lock, uint32_t task, TileBatch&& batch);
  void Spill(std::unique_lock<std::mutex>& lock, Slot& slot, TileBatch&& batch);
  void DropBatches(Slot& slot);
  // A slot for a new task: a handed-over one, or a new one.
  uint32_t NewSlot();
  // Asks the earliest running task to split, or any when `anyTask`.
  void AskForSplit(bool anyTask = false);
  bool TakeNext(TileBatch& batch);
  TileBatch ReadBack(HeldBatch&& held);

  const uint32_t threads;
  const size_t budget;
  SearchControl& control;
  SpillFile spill;
  std::mutex mutex;
  std::condition_variable batchReady;
  std::condition_variable roomFreed;
  // Wakes the workers waiting to join: the work ended, or one joined.
  std::condition_variable joinWake;
  std::chrono::steady_clock::time_point lastJoin;
  // By task number; a deque, so that split-off tasks are added without moving the others.
  std::deque<Slot> slots;
  std::vector<uint32_t> handedOver;
  uint32_t running = 0;
  // Set while a producer waits for `splitTask` to split and it has not since.
  std::atomic<bool> wanted{false};
  std::atomic<uint32_t> splitTask{kNoTask};
  // The task whose tiles are being handed over.
  uint32_t front = kNoTask;
  // No task before it in hand-over order is unclaimed, so that looking for one does not walk
  // past every task claimed behind a long first one (retail: 2,540 tasks, a third of all
  // instructions on 2 threads went to that walk).
  uint32_t unclaimedFrom = kNoTask;
  size_t bufferedBytes = 0;
  std::atomic<bool> halted{false};
  bool finished = false;
  std::exception_ptr failure;
  Stats stats;
};
