#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "mpi/Protocol.h"

// Hand-over points between a worker rank's compute threads and its main thread, which alone
// talks MPI. Each slot is one compute thread: the main thread gives it tasks; it gives the main
// thread chunks of packed tiles, one at a time, so a slot whose chunk rank 0 has not taken yet
// waits instead of piling up memory.
class WorkerSlots {
 public:
  explicit WorkerSlots(uint32_t count) : slots(count) {}

  // Compute thread side.
  // Blocks until the main thread assigns a task to `slot`; mpiprotocol::kNoTask ends the
  // slot.
  int64_t AwaitTask(uint32_t slot);
  // Blocks until the slot's previous chunk was taken, then offers `words` (swapped out).
  void OfferChunk(uint32_t slot, std::vector<uint32_t>& words, bool last);

  // Main thread side; none of these block.
  void Assign(uint32_t slot, int64_t task);
  // Moves the slot's offered chunk into `words`; false when there is none.
  bool TakeChunk(uint32_t slot, std::vector<uint32_t>& words, bool& last);

 private:
  struct Slot {
    bool hasTask = false;
    int64_t task = mpiprotocol::kNoTask;
    bool hasChunk = false;
    bool chunkLast = false;
    std::vector<uint32_t> chunk;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Slot> slots;
};
