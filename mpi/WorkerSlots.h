#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "mpi/TaskMessages.h"

// Hand-over points between a rank's compute threads and its main thread, which alone talks
// MPI. Each slot is one compute thread: the main thread queues it tasks and passes on rank 0's
// requests to split; it gives the main thread chunks, one at a time, so a slot whose chunk
// rank 0 has not taken yet waits instead of piling up memory. Once halted nothing waits: the
// slots end and their chunks are dropped.
class WorkerSlots {
 public:
  explicit WorkerSlots(uint32_t count);

  // Compute thread side.
  // Blocks until the main thread has assigned `slot` a task, and takes the earliest; none
  // ends the slot.
  std::optional<Assignment> AwaitTask(uint32_t slot);
  // Blocks until the slot's previous chunk was taken, then offers `bytes` (swapped out).
  void OfferChunk(uint32_t slot, std::vector<uint8_t>& bytes);
  // Whether rank 0 asked the slot's running task to split, until SplitDone.
  bool SplitWanted(uint32_t slot) const {
    return splitWanted[slot].load(std::memory_order_relaxed);
  }
  void SplitDone(uint32_t slot) { splitWanted[slot].store(false, std::memory_order_relaxed); }

  // Main thread side; none of these block but WaitForChunk.
  // Waits up to `timeout` for a chunk the main thread has not taken.
  void WaitForChunk(std::chrono::microseconds timeout);
  // Queues a task for `slot` after those it holds.
  void Assign(uint32_t slot, std::optional<Assignment> assignment);
  // Asks the slot to split `task`, now if it runs it, else once it begins it.
  void AskSplit(uint32_t slot, uint64_t task);
  // Takes `task` back if the slot has not begun it, and then returns true; begun, it is
  // asked to split.
  bool GiveBack(uint32_t slot, uint64_t task);
  // Moves the slot's offered chunk into `bytes`; false when there is none.
  bool TakeChunk(uint32_t slot, std::vector<uint8_t>& bytes);
  void Halt();

 private:
  struct Slot {
    std::deque<std::optional<Assignment>> assigned;
    std::optional<uint64_t> splitOnStart;  // a queued task asked to split
    bool running = false;
    uint64_t task = 0;  // the one running
    bool hasChunk = false;
    std::vector<uint8_t> chunk;
  };
  static std::deque<std::optional<Assignment>>::iterator Queued(Slot& s, uint64_t task);

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Slot> slots;
  std::unique_ptr<std::atomic<bool>[]> splitWanted;
  bool halted = false;
};
