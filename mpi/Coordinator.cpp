#include "mpi/Coordinator.h"

#include <algorithm>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "mpi/ChunkWriter.h"
#include "mpi/IdleBackoff.h"
#include "mpi/MpiEngine.h"
#include "mpi/Protocol.h"
#include "mpi/TaskMessages.h"

using namespace mpiprotocol;

namespace {

// Bytes of chunks kept for tasks that are not written yet.
constexpr size_t kBufferBudgetBytes = size_t{256} << 20;
// Bytes of chunks given to the writer before the chunks of the task written next wait too.
constexpr size_t kWriterQueueBytes = size_t{16} << 20;

struct SlotId {
  int rank;
  int slot;
  auto operator<=>(const SlotId&) const = default;
};

struct Task {
  uint64_t id = 0;
  SubtreeTask task;
  // A queued task waits on its slot behind the one the slot runs.
  enum class State { kWaiting, kQueued, kRunning, kEnded } state = State::kWaiting;
  SlotId owner{};
  bool splitAsked = false;
  std::vector<ChunkWriter::Kept> kept;  // chunks that came before it was written
};

class Coordinator {
 public:
  Coordinator(const std::vector<SubtreeTask>& planned, int numRanks, MPI_Comm dealing,
              RankWorkers& local, TileSink& sink, SearchControl& control)
      : numRanks(numRanks), dealing(dealing), local(local), control(control),
        writer(sink, control, local.Count()) {
    for (const SubtreeTask& task : planned) Insert(order.end(), task);
  }

  void Run() {
    IdleBackoff backoff;
    while (!Done()) {
      if (control.stopRequested) throw std::string(kStoppedMessage);
      writer.ThrowFailure();
      bool moved = Step();
      moved |= local.Pump();
      const auto pause = backoff.After(moved);
      if (!moved) local.Pause(pause);
    }
    writer.Finish();
  }

 private:
  using Position = std::list<Task>::iterator;

  // A slot holds up to two tasks, the one it runs and the next, so that it never waits for
  // rank 0's reply between them.
  struct Held {
    std::optional<Position> running;
    std::optional<Position> queued;
  };

  bool Done() const {
    return order.empty() && ranksSeen == numRanks && slotsEnded == totalSlots &&
           local.Finished();
  }

  Position Insert(Position before, const SubtreeTask& task) {
    const Position at = order.emplace(before);
    at->id = nextId;
    at->task = task;
    byId.emplace(nextId++, at);
    ++waiting;
    return at;
  }

  // Takes one message if there is one it may take now; true when it did.
  bool Step() {
    int flag = 0;
    MPI_Status status;
    // The chunks of the task written next come first: they are what everything waits for.
    const bool frontRuns = !order.empty() && order.front().state == Task::State::kRunning;
    if (frontRuns && writer.QueuedBytes() < kWriterQueueBytes) {
      const SlotId owner = order.front().owner;
      MPI_Iprobe(owner.rank, kChunkTag + owner.slot, MPI_COMM_WORLD, &flag, &status);
      if (flag) return TakeChunk(status);
    }
    MPI_Iprobe(MPI_ANY_SOURCE, kRequestTag, MPI_COMM_WORLD, &flag, &status);
    if (flag) return TakeRequest(status);
    // The budget holds the other chunks back only while the task written next runs. Until
    // it does, it waits for a slot, or queued on one behind another task, and the slots must
    // be able to end the tasks they run.
    if (frontRuns && bufferedBytes + writer.QueuedBytes() >= kBufferBudgetBytes) return false;
    MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &status);
    if (!flag) return false;
    return status.MPI_TAG == kRequestTag ? TakeRequest(status) : TakeChunk(status);
  }

  // A slot's first request; later ones come with its tasks' last chunks.
  bool TakeRequest(const MPI_Status& status) {
    int64_t request[2];
    MPI_Recv(request, 2, MPI_INT64_T, status.MPI_SOURCE, kRequestTag, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    if (slotsOfRank.emplace(status.MPI_SOURCE, request[1]).second) {
      ++ranksSeen;
      totalSlots += static_cast<uint64_t>(request[1]);
    }
    const SlotId slot{status.MPI_SOURCE, static_cast<int>(request[0])};
    held.emplace(slot, Held{});
    idle.push_back(slot);
    Deal();
    return true;
  }

  bool TakeChunk(const MPI_Status& status) {
    int count = 0;
    MPI_Get_count(&status, MPI_BYTE, &count);
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    MPI_Recv(bytes.data(), count, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    const ChunkHeader header = ReadChunkHeader(bytes);
    const auto found = byId.find(header.task);
    if (found == byId.end()) throw std::string("tiles-mpi - A chunk names no running task.");
    const Position task = found->second;
    if (header.kind == ChunkKind::kParts) {
      TakeParts(task, ReadParts(bytes));
    } else if (header.kind == ChunkKind::kReturned) {
      TakeBack(task);
    } else {
      TakeTiles(task, std::move(bytes), header);
    }
    Deal();
    return true;
  }

  // The parts come right after the task that split them off, in their order.
  void TakeParts(Position task, const std::vector<SubtreeTask>& parts) {
    task->splitAsked = false;
    const Position after = std::next(task);
    for (const SubtreeTask& part : parts) Insert(after, part);
  }

  // The front task's tiles are written at once, the others' kept until it is their turn.
  void WriteOrKeep(Position task, std::vector<uint8_t> bytes) {
    if (task == order.begin()) {
      writer.Write(std::move(bytes));
    } else {
      bufferedBytes += bytes.size();
      task->kept.push_back(writer.Keep(std::move(bytes)));
    }
  }

  void TakeTiles(Position task, std::vector<uint8_t> bytes, const ChunkHeader& header) {
    // Most tasks of a sparse search end with no tiles: nothing to keep or write.
    if (header.count > 0) WriteOrKeep(task, std::move(bytes));
    if (header.kind != ChunkKind::kLastTiles) return;
    task->state = Task::State::kEnded;
    task->splitAsked = false;
    --dealt;
    StartQueued(task->owner);
    if (task == order.begin()) AdvanceFront();
  }

  // Moves past the written front task and writes what was kept for the tasks after it.
  void AdvanceFront() {
    while (!order.empty() && order.front().state == Task::State::kEnded) {
      if (order.front().task.endsCandidate) ++control.topLevelDone;
      byId.erase(order.front().id);
      order.pop_front();
      if (order.empty()) return;
      for (ChunkWriter::Kept& chunk : order.front().kept) {
        bufferedBytes -= chunk.Bytes();
        writer.Write(std::move(chunk));
      }
      order.front().kept.clear();
    }
  }

  // A slot gave back a task it had not begun. Rank 0 may have taken it as begun, when the
  // task before it ended first.
  void TakeBack(Position task) {
    Held& h = held.at(task->owner);
    if (h.queued == task) {
      h.queued.reset();
      primed.push_back(task->owner);
    } else {
      StartQueued(task->owner);
    }
    task->state = Task::State::kWaiting;
    task->splitAsked = false;
    ++waiting;
    --dealt;
  }

  // The slot's running task ended: the task queued behind it runs now.
  void StartQueued(const SlotId& slot) {
    Held& h = held.at(slot);
    h.running = h.queued;
    h.queued.reset();
    if (h.running) {
      (*h.running)->state = Task::State::kRunning;
      primed.push_back(slot);
    } else {
      primed.erase(std::find(primed.begin(), primed.end(), slot));
      idle.push_back(slot);
    }
  }

  // Gives the earliest waiting tasks to idle slots first, then to slots that run a task and
  // have none queued. Too few waiting tasks, and running tasks are asked to split; once
  // nothing runs that could split, the idle slots end.
  void Deal() {
    for (Position task = order.begin();
         task != order.end() && waiting > 0 && (!idle.empty() || !primed.empty()); ++task) {
      if (task->state == Task::State::kWaiting) Assign(task);
    }
    if (idle.empty() && primed.empty()) return;
    if (dealt == 0 && waiting == 0) {
      for (const SlotId& slot : idle) Send(slot, std::nullopt);
      slotsEnded += idle.size();
      idle.clear();
      return;
    }
    AskSplits();
  }

  void Assign(Position task) {
    std::deque<SlotId>& from = idle.empty() ? primed : idle;
    const SlotId slot = from.front();
    from.pop_front();
    Held& h = held.at(slot);
    if (h.running) {
      h.queued = task;
      task->state = Task::State::kQueued;
    } else {
      h.running = task;
      task->state = Task::State::kRunning;
      primed.push_back(slot);
    }
    task->owner = slot;
    --waiting;
    ++dealt;
    Send(slot, Assignment{task->id, task->task});
  }

  void Send(const SlotId& slot, const std::optional<Assignment>& assignment) {
    const std::vector<uint32_t> words = AssignmentWords(assignment);
    MPI_Send(words.data(), static_cast<int>(words.size()), MPI_UINT32_T, slot.rank,
             kAssignTag + slot.slot, dealing);
  }

  // Every running task is asked to split, once until it answers. A task declines while no
  // part of its rest would pay for rebuilding its route, and keeps trying as it walks on, so
  // no slot waits on one task's answer. For each idle slot a task queued behind another is
  // asked back, the earliest first: it may be large, and its slot busy for long.
  void AskSplits() {
    size_t askBack = idle.size();
    for (const Task& task : order)
      if (task.state == Task::State::kQueued && task.splitAsked && askBack > 0) --askBack;
    for (Task& task : order) {
      if (task.splitAsked) continue;
      if (task.state == Task::State::kQueued && askBack > 0) {
        --askBack;
        AskTask(task, Ask::kGiveBack);
      } else if (task.state == Task::State::kRunning) {
        AskTask(task, Ask::kSplit);
      }
    }
  }

  void AskTask(Task& task, Ask what) {
    const uint64_t ask[2] = {task.id, static_cast<uint64_t>(what)};
    MPI_Send(ask, 2, MPI_UINT64_T, task.owner.rank, kSplitTag + task.owner.slot, dealing);
    task.splitAsked = true;
  }

  const int numRanks;
  const MPI_Comm dealing;
  RankWorkers& local;
  SearchControl& control;
  std::list<Task> order;  // the tasks not written yet, in search order
  std::unordered_map<uint64_t, Position> byId;
  uint64_t nextId = 0;
  size_t waiting = 0;
  size_t dealt = 0;  // queued or running
  std::map<SlotId, Held> held;
  std::deque<SlotId> idle;    // holding no task
  std::deque<SlotId> primed;  // running a task, none queued
  size_t bufferedBytes = 0;
  std::map<int, int64_t> slotsOfRank;
  int ranksSeen = 0;
  uint64_t totalSlots = 0;
  uint64_t slotsEnded = 0;
  ChunkWriter writer;  // last, so that it stops before what it writes for goes
};

}  // namespace

void CoordinateTasks(const std::vector<SubtreeTask>& planned, int numRanks, MPI_Comm dealing,
                     RankWorkers& local, TileSink& sink, SearchControl& control) {
  Coordinator(planned, numRanks, dealing, local, sink, control).Run();
}
