#include "mpi/Coordinator.h"

#include <deque>
#include <list>
#include <map>
#include <span>
#include <string>
#include <unordered_map>

#include "mpi/IdleBackoff.h"
#include "mpi/MpiEngine.h"
#include "mpi/Protocol.h"
#include "mpi/TaskMessages.h"
#include "search/TileBatch.h"

using namespace mpiprotocol;

namespace {

// Bytes of chunks kept for tasks that are not written yet.
constexpr size_t kBufferBudgetBytes = size_t{256} << 20;

struct SlotId {
  int rank;
  int slot;
};

struct Task {
  uint64_t id = 0;
  SubtreeTask task;
  enum class State { kWaiting, kRunning, kEnded } state = State::kWaiting;
  SlotId owner{};
  bool splitAsked = false;
  std::vector<std::vector<uint8_t>> kept;  // chunks that came before it was written
};

class Coordinator {
 public:
  Coordinator(const std::vector<SubtreeTask>& planned, int numRanks, MPI_Comm dealing,
              RankWorkers& local, TileSink& sink, SearchControl& control)
      : numRanks(numRanks), dealing(dealing), local(local), sink(sink), control(control) {
    for (const SubtreeTask& task : planned) Insert(order.end(), task);
  }

  void Run() {
    IdleBackoff backoff;
    while (!Done()) {
      if (control.stopRequested) throw std::string(kStoppedMessage);
      bool moved = Step();
      moved |= local.Pump();
      const auto pause = backoff.After(moved);
      if (!moved) local.Pause(pause);
    }
  }

 private:
  using Position = std::list<Task>::iterator;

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
    if (!order.empty() && order.front().state == Task::State::kRunning) {
      const SlotId owner = order.front().owner;
      MPI_Iprobe(owner.rank, kChunkTag + owner.slot, MPI_COMM_WORLD, &flag, &status);
      if (flag) return TakeChunk(status);
    }
    MPI_Iprobe(MPI_ANY_SOURCE, kRequestTag, MPI_COMM_WORLD, &flag, &status);
    if (flag) return TakeRequest(status);
    if (bufferedBytes >= kBufferBudgetBytes) return false;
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
    idle.push_back({status.MPI_SOURCE, static_cast<int>(request[0])});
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
    } else {
      TakeTiles(task, std::move(bytes), header.kind == ChunkKind::kLastTiles);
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

  void TakeTiles(Position task, std::vector<uint8_t> bytes, bool last) {
    if (task == order.begin()) {
      Write(bytes);
    } else {
      bufferedBytes += bytes.size();
      task->kept.push_back(std::move(bytes));
    }
    if (!last) return;
    task->state = Task::State::kEnded;
    task->splitAsked = false;
    --running;
    // The last chunk asks for the slot's next task.
    idle.push_back(task->owner);
    if (task == order.begin()) AdvanceFront();
  }

  void Write(std::span<const uint8_t> chunk) {
    const ChunkHeader header = ReadChunkHeader(chunk);
    const std::span<const uint8_t> payload = ChunkPayload(chunk);
    const TileBatch batch(std::vector<uint8_t>(payload.begin(), payload.end()), header.count,
                          false);
    batch.HandTo(sink, &control.stopRequested);
    control.tilesFound += header.count;
  }

  // Moves past the written front task and writes what was kept for the tasks after it.
  void AdvanceFront() {
    while (!order.empty() && order.front().state == Task::State::kEnded) {
      if (order.front().task.endsCandidate) ++control.topLevelDone;
      byId.erase(order.front().id);
      order.pop_front();
      if (order.empty()) return;
      for (const std::vector<uint8_t>& chunk : order.front().kept) {
        bufferedBytes -= chunk.size();
        Write(chunk);
      }
      order.front().kept.clear();
    }
  }

  // Gives idle slots the earliest waiting tasks; with none, asks running tasks to split, or
  // ends the slots once nothing runs that could split.
  void Deal() {
    for (Position task = order.begin(); task != order.end() && waiting > 0 && !idle.empty();
         ++task) {
      if (task->state == Task::State::kWaiting) Assign(*task);
    }
    if (idle.empty()) return;
    if (running == 0 && waiting == 0) {
      for (const SlotId& slot : idle) Send(slot, std::nullopt);
      slotsEnded += idle.size();
      idle.clear();
      return;
    }
    AskSplits();
  }

  void Assign(Task& task) {
    const SlotId slot = idle.front();
    idle.pop_front();
    task.state = Task::State::kRunning;
    task.owner = slot;
    --waiting;
    ++running;
    Send(slot, Assignment{task.id, task.task});
  }

  void Send(const SlotId& slot, const std::optional<Assignment>& assignment) {
    const std::vector<uint32_t> words = AssignmentWords(assignment);
    MPI_Send(words.data(), static_cast<int>(words.size()), MPI_UINT32_T, slot.rank,
             kAssignTag + slot.slot, dealing);
  }

  // As many of the earliest running tasks as slots wait are asked to split, each once.
  void AskSplits() {
    size_t asked = 0;
    for (Task& task : order) {
      if (task.state != Task::State::kRunning) continue;
      if (!task.splitAsked) {
        MPI_Send(&task.id, 1, MPI_UINT64_T, task.owner.rank, kSplitTag + task.owner.slot,
                 dealing);
        task.splitAsked = true;
      }
      if (++asked == idle.size()) return;
    }
  }

  const int numRanks;
  const MPI_Comm dealing;
  RankWorkers& local;
  TileSink& sink;
  SearchControl& control;
  std::list<Task> order;  // the tasks not written yet, in search order
  std::unordered_map<uint64_t, Position> byId;
  uint64_t nextId = 0;
  size_t waiting = 0;
  size_t running = 0;
  std::deque<SlotId> idle;
  size_t bufferedBytes = 0;
  std::map<int, int64_t> slotsOfRank;
  int ranksSeen = 0;
  uint64_t totalSlots = 0;
  uint64_t slotsEnded = 0;
};

}  // namespace

void CoordinateTasks(const std::vector<SubtreeTask>& planned, int numRanks, MPI_Comm dealing,
                     RankWorkers& local, TileSink& sink, SearchControl& control) {
  Coordinator(planned, numRanks, dealing, local, sink, control).Run();
}
