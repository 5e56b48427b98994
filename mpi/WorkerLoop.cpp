/*
 * Runs tasks on compute threads while the calling thread polls each slot's MPI requests. A slot
 * cycles through asking rank 0 for a task, receiving its id, and sending the tiles as chunks, the
 * last of which triggers the next request. WorkerSlots carries ids to the threads and chunks back.
 * The loop ends once each slot has been told kNoTask and its sends have completed.
 */
#include "mpi/WorkerLoop.h"

#include <mpi.h>

#include <chrono>
#include <thread>
#include <vector>

#include "mpi/Protocol.h"
#include "mpi/TileRecords.h"
#include "mpi/WorkerSlots.h"

using namespace mpiprotocol;

namespace {

// Packs a task's tiles and offers them to the main thread a chunk at a time.
class ChunkingSink : public TileSink {
 public:
  ChunkingSink(WorkerSlots& slots, uint32_t slot, int64_t task)
      : slots(slots), slot(slot), task(task) {
    StartChunk();
  }
  void Take(const FoundTile& tile) override {
    records.Take(tile);
    // The limit is tested after a whole record was added, so a chunk may exceed kChunkWords but
    // never splits a tile. The header words count towards it.
    if (records.Words().size() >= kChunkWords) Offer(false);
  }
  // Sends a chunk even when no tiles are left, since its last flag is what lets the slot ask for
  // another task.
  void Finish() { Offer(true); }

 private:
  // Reserves the header in front of the records: the task's id in words 0 and 1, low half first.
  // Word 2 waits for Offer, which knows whether the chunk is the last.
  void StartChunk() {
    records.Clear();
    const auto bits = static_cast<uint64_t>(task);
    std::vector<uint32_t>& words = records.Words();
    words.resize(kChunkHeaderWords);
    words[0] = static_cast<uint32_t>(bits);
    words[1] = static_cast<uint32_t>(bits >> 32);
  }
  void Offer(bool last) {
    records.Words()[2] = last ? 1 : 0;
    slots.OfferChunk(slot, records.Words(), last);
    StartChunk();
  }

  WorkerSlots& slots;
  uint32_t slot;
  int64_t task;
  TileRecordWriter records;
};

// One slot's MPI side: its request for work, the reply, and the chunk being sent.
struct SlotTraffic {
  int64_t request[2] = {0, 0};  // slot, slots of this rank
  int64_t assigned = kNoTask;
  MPI_Request requestSend = MPI_REQUEST_NULL;
  MPI_Request assignReceive = MPI_REQUEST_NULL;
  MPI_Request chunkSend = MPI_REQUEST_NULL;
  // Must stay untouched while chunkSend is active, as MPI reads from it until the send completes.
  std::vector<uint32_t> sending;
  bool sendingLast = false;
  // Starts true so that the first Advance sends a request.
  bool wantsTask = true;
  bool done = false;
};

// MPI_Test resets a completed request to MPI_REQUEST_NULL, the value Advance and Finished read as
// idle. Callers that count progress check for null first, or an idle request would look like
// movement.
bool Completed(MPI_Request& request) {
  if (request == MPI_REQUEST_NULL) return true;
  int flag = 0;
  MPI_Test(&request, &flag, MPI_STATUS_IGNORE);
  return flag != 0;
}

// Moves one slot's traffic on as far as it can without waiting; true when anything moved.
bool Advance(SlotTraffic& t, uint32_t slot, uint32_t count, WorkerSlots& slots) {
  bool moved = false;
  if (t.requestSend != MPI_REQUEST_NULL && Completed(t.requestSend)) moved = true;
  // The previous request must have completed before t.request is written again.
  if (t.wantsTask && t.assignReceive == MPI_REQUEST_NULL && t.requestSend == MPI_REQUEST_NULL) {
    t.request[0] = slot;
    t.request[1] = count;
    // The receive is posted before the request goes out, so rank 0's reply finds its buffer
    // waiting.
    MPI_Irecv(&t.assigned, 1, MPI_INT64_T, 0, kAssignTag + static_cast<int>(slot),
              MPI_COMM_WORLD, &t.assignReceive);
    MPI_Isend(t.request, 2, MPI_INT64_T, 0, kRequestTag, MPI_COMM_WORLD, &t.requestSend);
    t.wantsTask = false;
    moved = true;
  }
  if (t.assignReceive != MPI_REQUEST_NULL && Completed(t.assignReceive)) {
    slots.Assign(slot, t.assigned);
    t.done = t.assigned == kNoTask;
    moved = true;
  }
  if (t.chunkSend != MPI_REQUEST_NULL && Completed(t.chunkSend)) {
    // Only the last chunk asks for a new task: with three chunks this gives false, false, true.
    // The request itself goes out on the next Advance, as that step lies above.
    t.wantsTask = t.sendingLast;
    moved = true;
  }
  if (t.chunkSend == MPI_REQUEST_NULL && slots.TakeChunk(slot, t.sending, t.sendingLast)) {
    // A synchronous send completes only once rank 0 takes the chunk: that is the back-pressure.
    MPI_Issend(t.sending.data(), static_cast<int>(t.sending.size()), MPI_UINT32_T, 0,
               kChunkTag + static_cast<int>(slot), MPI_COMM_WORLD, &t.chunkSend);
    moved = true;
  }
  return moved;
}

bool Finished(const SlotTraffic& t) {
  // The end can arrive before the request's own send is seen to complete, and that send still uses
  // the buffer in `t`.
  return t.done && t.requestSend == MPI_REQUEST_NULL && t.chunkSend == MPI_REQUEST_NULL;
}

}  // namespace

void RunWorkerLoop(uint32_t count,
                   const std::function<void(uint32_t, int64_t, TileSink&)>& runTask) {
  WorkerSlots slots(count);
  std::vector<SlotTraffic> traffic(count);
  std::vector<std::jthread> threads;
  // The threads hold references to `slots` and `runTask`. They are declared after `slots`, so they
  // are joined before it is destroyed.
  for (uint32_t slot = 0; slot < count; ++slot)
    threads.emplace_back([&slots, &runTask, slot] {
      for (int64_t task = slots.AwaitTask(slot); task != kNoTask; task = slots.AwaitTask(slot)) {
        ChunkingSink sink(slots, slot, task);
        runTask(slot, task, sink);
        sink.Finish();
      }
    });
  for (;;) {
    bool moved = false;
    bool allFinished = true;
    for (uint32_t slot = 0; slot < count; ++slot) {
      // The compound assignment still calls Advance when `moved` is already true; a short-circuit
      // || would skip the later slots.
      moved |= Advance(traffic[slot], slot, count, slots);
      allFinished &= Finished(traffic[slot]);
    }
    if (allFinished) break;
    if (!moved) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}
