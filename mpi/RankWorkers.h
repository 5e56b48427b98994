#pragma once
#include <mpi.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "mpi/WorkerSlots.h"
#include "search/SubtreeTask.h"
#include "search/TaskSplitter.h"
#include "search/TileSink.h"

// One search's share on a rank: `count` compute threads ask rank 0 for tasks, run each with
// `runTask` and send its tiles back in chunks, and split off the rest of a task's walk when
// rank 0 asks. The thread that owns the object does all the MPI traffic, a step at a time in
// Pump, so that rank 0 can coordinate between steps. Rank 0's replies come on `dealing`.
class RankWorkers {
 public:
  using RunTask = std::function<void(uint32_t slot, const SubtreeTask& task, TileSink& out,
                                     TaskSplitter& splitter, SubtreeTaskList& parts)>;

  // `stop` ends the walks early when the object goes before its slots have ended.
  RankWorkers(uint32_t count, uint32_t maxRoute, MPI_Comm dealing, RunTask runTask,
              std::atomic<bool>& stop);
  ~RankWorkers();
  RankWorkers(const RankWorkers&) = delete;
  RankWorkers& operator=(const RankWorkers&) = delete;

  uint32_t Count() const { return count; }
  // Moves every slot's traffic on as far as it can without waiting; true when anything moved.
  bool Pump();
  // Whether rank 0 has no task left for any slot and every chunk has gone.
  bool Finished() const;
  // Waits up to `timeout`, less when a slot has a chunk to send.
  void Pause(std::chrono::microseconds timeout) { slots.WaitForChunk(timeout); }
  // Ends the walks at their next node (through `stop`) and every wait of the slots.
  void Halt();

 private:
  struct Traffic {
    int64_t request[2] = {0, 0};  // slot, slots of this rank
    std::vector<uint32_t> assignment;
    MPI_Request requestSend = MPI_REQUEST_NULL;
    MPI_Request assignReceive = MPI_REQUEST_NULL;
    MPI_Request chunkSend = MPI_REQUEST_NULL;
    std::vector<uint8_t> sending;
    MPI_Request returnSend = MPI_REQUEST_NULL;
    std::vector<uint8_t> returning;  // the header naming a task given back
    bool joined = false;
    bool done = false;
  };

  void Serve(uint32_t slot);
  bool Advance(uint32_t slot);
  // The slot's first request for a task names it to rank 0.
  bool Join(uint32_t slot);
  void AwaitAssignment(uint32_t slot);
  bool TakeAssignment(uint32_t slot);
  bool TakeSplitRequest(uint32_t slot);
  void SendBack(uint32_t slot, uint64_t task);
  bool SendChunk(uint32_t slot);

  const uint32_t count;
  const MPI_Comm dealing;
  const RunTask runTask;
  std::atomic<bool>& stop;
  WorkerSlots slots;
  std::vector<Traffic> traffic;
  std::vector<std::jthread> threads;  // last, so that they end before what they use goes
};
