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
// may split off new tasks that come right after it in that order.
//
// Memory goes to the tasks nearest the front (the task being handed over), as they are the
// ones whose tiles leave soonest:
// - producers claim the earliest unclaimed task in hand-over order (a planned task behind a
//   running one only while room is plentiful); with none to claim, they ask the earliest
//   running task to split;
// - a task ahead of the front publishes only within `bufferedBytes`; to make room it gives
//   up the latest task that holds tiles (which runs again from its start later); when it is
//   the latest itself and earlier work waits to be claimed, it is asked to yield (split off
//   the rest of its walk and end), else it waits;
// - a task that has split off others cannot be given up, as its own part no longer matches
//   the task it started as;
// - the front is never given up and waits only for its own batches to be taken, and a
//   run's last batch never waits, so the buffer passes its budget by at most a batch a
//   worker besides the front's own.
// Every wait also ends when the run halts: on a failure, a Halt, or control.stopRequested
// (which is polled, as a signal handler sets it without notifying anyone).
class OrderedTileBuffer {
 public:
  struct Stats {
    size_t peakBufferedBytes = 0;
    // Runs given up to make room.
    uint32_t runsGivenUp = 0;
  };

  // One claimed run of a task; the task may be given up and claimed again as another run.
  struct Claim {
    uint32_t task = 0;
    uint32_t run = 0;
    // Changes from `run` once the run is given up.
    const std::atomic<uint32_t>* currentRun = nullptr;
    bool GivenUp() const { return currentRun->load(std::memory_order_relaxed) != run; }
  };

  OrderedTileBuffer(uint32_t numTasks, size_t bufferedBytes, SearchControl& control);

  // The next task to run; false when none is left (and no running task can split off more)
  // or halted.
  bool ClaimTask(Claim& claim);
  // Whether a producer waits for work that this task could split off.
  bool WantsTasks(uint32_t task) const {
    if (!wanted.load(std::memory_order_relaxed)) return false;
    const uint32_t asked = splitTask.load(std::memory_order_relaxed);
    return asked == task || asked == kAnyTask;
  }
  // Adds `count` tasks right after the claimed one, their numbers in `numbers` in hand-over
  // order: new ones, or those of tasks handed over. False when the run has been given up.
  bool SplitOff(const Claim& claim, uint32_t count, std::vector<uint32_t>& numbers);
  enum class Published {
    kTaken,
    // Taken, and the run should split off the rest of its walk and end.
    kYield,
    // The run was given up or the whole run halted: its later tiles are not wanted.
    kDropped,
  };
  // Adds a batch of the claimed run's tiles; `last` when the run has ended. May wait for
  // room.
  Published Publish(const Claim& claim, TileBatch&& batch, bool last);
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
  static constexpr uint32_t kAnyTask = UINT32_MAX - 1;

  enum class State { Unclaimed, Running, Done };

  struct Slot {
    // Batches from readyHead on wait to be handed over.
    std::vector<TileBatch> ready;
    size_t readyHead = 0;
    size_t readyBytes = 0;
    State state = State::Unclaimed;
    bool hasSplit = false;
    bool splitOff = false;
    // The running run was asked to end by splitting off the rest of its walk.
    bool yieldAsked = false;
    // Goes on counting when the slot is used again, so that no old claim matches it.
    std::atomic<uint32_t> run{0};
    // The task after this one in hand-over order.
    uint32_t next = kNoTask;
  };

  bool StopRequested() const { return control.stopRequested.load(); }
  bool Halted() const { return halted || StopRequested(); }
  template <class Ready>
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Ready ready);
  bool Current(const Claim& claim) const { return !halted && !claim.GivenUp(); }
  // The first task from the front on that is in `state`, or kNoTask.
  uint32_t FirstFromFront(State state) const;
  // The unclaimed task a producer should claim now, or kNoTask.
  uint32_t TaskToClaim() const;
  // Whether an unclaimed task comes before `task` in hand-over order.
  bool UnclaimedBefore(uint32_t task) const;
  // The last task after `task` that holds tiles and may be given up, or kNoTask.
  uint32_t LatestHolderAfter(uint32_t task) const;
  // Frees room for `bytes` more of the claimed task's tiles, or says why not.
  Published MakeRoom(std::unique_lock<std::mutex>& lock, const Claim& claim, size_t bytes);
  void GiveUp(uint32_t task);
  void DropBatches(Slot& slot);
  // A slot for a new task: a handed-over one, or a new one.
  uint32_t NewSlot();
  // Asks the earliest running task to split, or any when `anyTask`.
  void AskForSplit(bool anyTask = false);
  bool TakeNext(TileBatch& batch);

  const size_t budget;
  SearchControl& control;
  std::mutex mutex;
  std::condition_variable batchReady;
  std::condition_variable roomFreed;
  // By task number; a deque, so that split-off tasks are added without moving the others.
  std::deque<Slot> slots;
  std::vector<uint32_t> handedOver;
  uint32_t running = 0;
  // Set while a producer waits for `splitTask` to split and it has not since.
  std::atomic<bool> wanted{false};
  std::atomic<uint32_t> splitTask{kNoTask};
  // The task whose tiles are being handed over.
  uint32_t front = kNoTask;
  size_t bufferedBytes = 0;
  bool halted = false;
  bool finished = false;
  std::exception_ptr failure;
  Stats stats;
};
