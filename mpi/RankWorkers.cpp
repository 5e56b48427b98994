#include "mpi/RankWorkers.h"

#include "mpi/Protocol.h"
#include "search/TileBatch.h"

using namespace mpiprotocol;

namespace {

// Packs a task's tiles and offers them to the main thread a chunk at a time.
class ChunkingSink : public TileSink {
 public:
  ChunkingSink(WorkerSlots& slots, uint32_t slot, uint64_t task)
      : slots(slots), slot(slot), task(task) {}
  void Take(const FoundTile& tile) override {
    batch.Take(tile);
    if (batch.Packed().size() >= kChunkBytes) Offer(ChunkKind::kTiles);
  }
  void Finish() { Offer(ChunkKind::kLastTiles); }

 private:
  void Offer(ChunkKind kind) {
    std::vector<uint8_t> bytes;
    StartChunk(bytes, {task, kind, static_cast<uint32_t>(batch.Count())});
    bytes.insert(bytes.end(), batch.Packed().begin(), batch.Packed().end());
    slots.OfferChunk(slot, bytes);
    batch = TileBatch();
  }

  WorkerSlots& slots;
  const uint32_t slot;
  const uint64_t task;
  TileBatch batch;
};

// Splits a running task when rank 0 asked; its parts go to ForwardedParts.
class SlotSplitter : public TaskSplitter {
 public:
  SlotSplitter(WorkerSlots& slots, uint32_t slot) : slots(slots), slot(slot) {}
  Request Requested() const override {
    return slots.SplitWanted(slot) ? Request::kSplit : Request::kNone;
  }
  bool SplitOff(uint32_t count, std::vector<uint32_t>& numbers) override {
    numbers.resize(count);
    for (uint32_t k = 0; k < count; ++k) numbers[k] = k;
    slots.SplitDone(slot);
    return true;
  }

 private:
  WorkerSlots& slots;
  const uint32_t slot;
};

// Sends the parts a task splits off to rank 0, which deals them out.
class ForwardedParts : public SubtreeTaskList {
 public:
  ForwardedParts(WorkerSlots& slots, uint32_t slot, uint64_t task)
      : SubtreeTaskList({}), slots(slots), slot(slot), task(task) {}
  bool SplitOff(TaskSplitter& splitter, const std::vector<SubtreeTask>& rest) override {
    std::vector<uint32_t> numbers;
    splitter.SplitOff(static_cast<uint32_t>(rest.size()), numbers);
    std::vector<uint8_t> bytes = PartsChunk(task, rest);
    slots.OfferChunk(slot, bytes);
    return true;
  }

 private:
  WorkerSlots& slots;
  const uint32_t slot;
  const uint64_t task;
};

bool Completed(MPI_Request& request, MPI_Status* status = MPI_STATUS_IGNORE) {
  if (request == MPI_REQUEST_NULL) return false;
  int flag = 0;
  MPI_Test(&request, &flag, status);
  return flag != 0;
}

}  // namespace

RankWorkers::RankWorkers(uint32_t count, uint32_t maxRoute, MPI_Comm dealing, RunTask runTask,
                         std::atomic<bool>& stop)
    : count(count), dealing(dealing), runTask(std::move(runTask)), stop(stop), slots(count),
      traffic(count) {
  for (Traffic& t : traffic) t.assignment.resize(MaxAssignmentWords(maxRoute));
  for (uint32_t slot = 0; slot < count; ++slot)
    threads.emplace_back([this, slot] { Serve(slot); });
}

RankWorkers::~RankWorkers() {
  if (!Finished()) Halt();
}

void RankWorkers::Halt() {
  stop = true;
  slots.Halt();
}

void RankWorkers::Serve(uint32_t slot) {
  while (const std::optional<Assignment> job = slots.AwaitTask(slot)) {
    ChunkingSink sink(slots, slot, job->id);
    SlotSplitter splitter(slots, slot);
    ForwardedParts parts(slots, slot, job->id);
    runTask(slot, job->task, sink, splitter, parts);
    sink.Finish();
  }
}

bool RankWorkers::Pump() {
  bool moved = false;
  for (uint32_t slot = 0; slot < count; ++slot) moved |= Advance(slot);
  return moved;
}

bool RankWorkers::Finished() const {
  for (const Traffic& t : traffic)
    if (!t.done || t.requestSend != MPI_REQUEST_NULL || t.chunkSend != MPI_REQUEST_NULL ||
        t.returnSend != MPI_REQUEST_NULL)
      return false;
  return true;
}

bool RankWorkers::Advance(uint32_t slot) {
  Traffic& t = traffic[slot];
  bool moved = Completed(t.requestSend);
  moved |= Completed(t.returnSend);
  moved |= Join(slot);
  moved |= TakeAssignment(slot);
  moved |= TakeSplitRequest(slot);
  moved |= SendChunk(slot);
  return moved;
}

bool RankWorkers::Join(uint32_t slot) {
  Traffic& t = traffic[slot];
  if (t.joined) return false;
  t.request[0] = slot;
  t.request[1] = count;
  AwaitAssignment(slot);
  MPI_Isend(t.request, 2, MPI_INT64_T, 0, kRequestTag, MPI_COMM_WORLD, &t.requestSend);
  t.joined = true;
  return true;
}

void RankWorkers::AwaitAssignment(uint32_t slot) {
  Traffic& t = traffic[slot];
  MPI_Irecv(t.assignment.data(), static_cast<int>(t.assignment.size()), MPI_UINT32_T, 0,
            kAssignTag + static_cast<int>(slot), dealing, &t.assignReceive);
}

bool RankWorkers::TakeAssignment(uint32_t slot) {
  Traffic& t = traffic[slot];
  MPI_Status status;
  if (!Completed(t.assignReceive, &status)) return false;
  int words = 0;
  MPI_Get_count(&status, MPI_UINT32_T, &words);
  std::optional<Assignment> assignment =
      ReadAssignment(std::span<const uint32_t>(t.assignment).first(static_cast<size_t>(words)));
  t.done = !assignment.has_value();
  slots.Assign(slot, std::move(assignment));
  // Rank 0 may send the next task while this one runs.
  if (!t.done) AwaitAssignment(slot);
  return true;
}

bool RankWorkers::TakeSplitRequest(uint32_t slot) {
  int flag = 0;
  MPI_Iprobe(0, kSplitTag + static_cast<int>(slot), dealing, &flag, MPI_STATUS_IGNORE);
  if (!flag) return false;
  uint64_t ask[2] = {0, 0};  // task, Ask
  MPI_Recv(ask, 2, MPI_UINT64_T, 0, kSplitTag + static_cast<int>(slot), dealing,
           MPI_STATUS_IGNORE);
  if (static_cast<Ask>(ask[1]) == Ask::kSplit) {
    slots.AskSplit(slot, ask[0]);
  } else if (slots.GiveBack(slot, ask[0])) {
    SendBack(slot, ask[0]);
  }
  return true;
}

void RankWorkers::SendBack(uint32_t slot, uint64_t task) {
  Traffic& t = traffic[slot];
  // A slot holds one task it has not begun, so one given back is on its way at a time.
  if (t.returnSend != MPI_REQUEST_NULL) MPI_Wait(&t.returnSend, MPI_STATUS_IGNORE);
  StartChunk(t.returning, {task, ChunkKind::kReturned, 0});
  MPI_Isend(t.returning.data(), static_cast<int>(t.returning.size()), MPI_BYTE, 0,
            kChunkTag + static_cast<int>(slot), MPI_COMM_WORLD, &t.returnSend);
}

bool RankWorkers::SendChunk(uint32_t slot) {
  Traffic& t = traffic[slot];
  const bool moved = Completed(t.chunkSend);
  if (t.chunkSend != MPI_REQUEST_NULL || !slots.TakeChunk(slot, t.sending)) return moved;
  // A synchronous send completes only once rank 0 takes the chunk: that is the back-pressure
  // on a task's full chunks. A task's last chunk and its parts go without waiting, so that a
  // slot running many small tasks does not wait at each for rank 0 to look; each needs a task
  // rank 0 deals, so few are in flight.
  const auto send = ReadChunkHeader(t.sending).kind == ChunkKind::kTiles ? MPI_Issend : MPI_Isend;
  send(t.sending.data(), static_cast<int>(t.sending.size()), MPI_BYTE, 0,
       kChunkTag + static_cast<int>(slot), MPI_COMM_WORLD, &t.chunkSend);
  return true;
}
