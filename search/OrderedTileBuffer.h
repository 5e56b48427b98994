#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "search/SearchControl.h"
#include "search/TileBatch.h"
#include "search/TileSink.h"

// Gathers the tiles of numbered tasks, produced side by side in batches, and hands them to
// one sink in task order: the order of running the tasks one after the other. A running task
// may split off new tasks that come right after it in that order, when producers wait for
// work. Producers claim tasks in order, at most `window` claimed ahead of the task being
// handed over; a producer ahead of it waits once `bufferedBytes` are held back (unless the
// task being handed over still waits for a free worker), and the one being handed over
// waits only for its own batches to be taken, so it always moves on. Every
// wait also ends when the run halts: on a failure, a Halt, or control.stopRequested (which is
// polled, as a signal handler sets it without notifying anyone).
class OrderedTileBuffer {
 public:
  struct Limits {
    size_t bufferedBytes;
    uint32_t window;
  };

  // The most the buffer held back, for tests and measurements.
  struct Stats {
    size_t peakBufferedBytes = 0;
    uint32_t peakTasksAhead = 0;
  };

  OrderedTileBuffer(uint32_t numTasks, Limits limits, const SearchControl& control);

  // The next task in order, once the window allows it; false when none is left (and no
  // running task can split off more) or halted.
  bool ClaimTask(uint32_t& task);
  // Whether a producer waits for a task to claim.
  bool WantsTasks() const { return wanted.load(std::memory_order_relaxed); }
  // Adds `count` tasks right after the running task `task`, in their order; returns the
  // number of the first, the others follow it.
  uint32_t SplitOff(uint32_t task, uint32_t count);
  // Adds a batch of a claimed task's tiles; `last` when the task has ended. Waits while the
  // task is too far ahead. False when the run has halted: the task's later tiles are not
  // wanted.
  bool Publish(uint32_t task, TileBatch&& batch, bool last);
  // Hands the tiles over in task order, on the calling thread, until every task has ended
  // (true) or the run halts or is stopped (false: the sink got a prefix of the order).
  bool Deliver(TileSink& sink);
  // Makes every wait return false; the first failure given is kept for RethrowFailure.
  void Halt(std::exception_ptr failure = nullptr);
  void RethrowFailure() const;
  // Read once producers and the deliverer are done.
  const Stats& GetStats() const { return stats; }

 private:
  static constexpr uint32_t kNoTask = UINT32_MAX;

  struct Slot {
    std::deque<TileBatch> ready;
    size_t readyBytes = 0;
    bool claimed = false;
    bool done = false;
    // The task after this one in hand-over order.
    uint32_t next = kNoTask;
  };

  bool StopRequested() const { return control.stopRequested.load(); }
  bool Halted() const { return halted || StopRequested(); }
  template <class Ready>
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Ready ready);
  bool HasRoom(uint32_t task) const;
  bool FrontUnclaimed() const { return front != kNoTask && !slots[front].claimed; }
  bool TakeNext(TileBatch& batch);

  const Limits limits;
  const SearchControl& control;
  std::mutex mutex;
  std::condition_variable batchReady;
  std::condition_variable roomFreed;
  // By task number; a deque, so that split-off tasks are added without moving the others.
  std::deque<Slot> slots;
  // Tasks not yet claimed, in order.
  std::deque<uint32_t> unclaimed;
  // Claimed tasks not yet handed over, and those of them still running.
  uint32_t claimedAhead = 0;
  uint32_t running = 0;
  // Set while a producer waits for a task to claim and none has been split off since.
  std::atomic<bool> wanted{false};
  // The task whose tiles are being handed over.
  uint32_t front = kNoTask;
  size_t bufferedBytes = 0;
  bool halted = false;
  bool finished = false;
  std::exception_ptr failure;
  Stats stats;
};
