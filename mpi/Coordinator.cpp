#include "mpi/Coordinator.h"

#include <mpi.h>

#include <chrono>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "mpi/MpiEngine.h"
#include "mpi/Protocol.h"
#include "mpi/TileRecords.h"

using namespace mpiprotocol;

namespace {

// Words of chunks kept for tasks that are not written yet: 256 MB.
constexpr size_t kBufferBudgetWords = size_t{64} << 20;

struct SlotId {
  int rank;
  int slot;
  auto operator<=>(const SlotId&) const = default;
};

struct Chunk {
  uint64_t task;
  bool last;
  std::vector<uint32_t> words;  // with its header
  std::span<const uint32_t> Records() const {
    return std::span<const uint32_t>(words).subspan(kChunkHeaderWords);
  }
};

class Coordinator {
 public:
  Coordinator(uint64_t numTasks, int numRanks, TileSink& sink, SearchControl& control)
      : numTasks(numTasks), numRanks(numRanks), sink(sink), control(control) {}

  void Run() {
    while (!Done()) {
      if (control.stopRequested)
        throw std::string(kStoppedMessage);
      if (!Step()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

 private:
  bool Done() const {
    return head == numTasks && ranksSeen == numRanks - 1 && slotsEnded == totalSlots;
  }

  // Takes one message if there is one it may take now; true when it did.
  bool Step() {
    int flag = 0;
    MPI_Status status;
    // The chunks of the task written next come first: they are what everything waits for.
    const auto writer = owner.find(head);
    if (writer != owner.end()) {
      MPI_Iprobe(writer->second.rank, kChunkTag + writer->second.slot, MPI_COMM_WORLD, &flag,
                 &status);
      if (flag) return TakeChunk(status);
    }
    MPI_Iprobe(MPI_ANY_SOURCE, kRequestTag, MPI_COMM_WORLD, &flag, &status);
    if (flag) return TakeRequest(status);
    if (bufferedWords >= kBufferBudgetWords) return false;
    MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &status);
    if (!flag) return false;
    return status.MPI_TAG == kRequestTag ? TakeRequest(status) : TakeChunk(status);
  }

  bool TakeRequest(const MPI_Status& status) {
    int64_t request[2];
    MPI_Recv(request, 2, MPI_INT64_T, status.MPI_SOURCE, kRequestTag, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    const int rank = status.MPI_SOURCE;
    if (slotsOfRank.emplace(rank, request[1]).second) {
      ++ranksSeen;
      totalSlots += static_cast<uint64_t>(request[1]);
    }
    const SlotId slot{rank, static_cast<int>(request[0])};
    int64_t task = kNoTask;
    if (nextTask < numTasks) {
      task = static_cast<int64_t>(nextTask);
      owner[nextTask++] = slot;
    } else {
      ++slotsEnded;
    }
    MPI_Send(&task, 1, MPI_INT64_T, rank, kAssignTag + slot.slot, MPI_COMM_WORLD);
    return true;
  }

  bool TakeChunk(const MPI_Status& status) {
    int count = 0;
    MPI_Get_count(&status, MPI_UINT32_T, &count);
    Chunk chunk;
    chunk.words.resize(static_cast<size_t>(count));
    MPI_Recv(chunk.words.data(), count, MPI_UINT32_T, status.MPI_SOURCE, status.MPI_TAG,
             MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (count < kChunkHeaderWords) throw std::string("tiles-mpi - Malformed tile chunk.");
    chunk.task = chunk.words[0] | static_cast<uint64_t>(chunk.words[1]) << 32;
    chunk.last = chunk.words[2] != 0;
    if (chunk.task == head) {
      Write(chunk);
    } else {
      bufferedWords += chunk.words.size();
      waiting[chunk.task].push_back(std::move(chunk));
    }
    return true;
  }

  // Writes a chunk of the head task; a last chunk moves the head on.
  void Write(const Chunk& chunk) {
    control.tilesFound += ReplayTileRecords(chunk.Records(), sink);
    if (chunk.last) AdvanceHead();
  }

  // Moves past the completed head task and writes what was kept for the tasks after it.
  void AdvanceHead() {
    for (;;) {
      owner.erase(head);
      ++head;
      control.topLevelDone = static_cast<uint32_t>(head);
      const auto kept = waiting.find(head);
      if (kept == waiting.end()) return;
      const std::vector<Chunk> chunks = std::move(kept->second);
      waiting.erase(kept);
      for (const Chunk& c : chunks) {
        bufferedWords -= c.words.size();
        control.tilesFound += ReplayTileRecords(c.Records(), sink);
      }
      // Without its last chunk the task stays the head; its later chunks come straight here.
      if (!chunks.back().last) return;
    }
  }

  const uint64_t numTasks;
  const int numRanks;
  TileSink& sink;
  SearchControl& control;
  uint64_t head = 0;
  uint64_t nextTask = 0;
  std::map<uint64_t, SlotId> owner;
  std::map<uint64_t, std::vector<Chunk>> waiting;
  size_t bufferedWords = 0;
  std::map<int, int64_t> slotsOfRank;
  int ranksSeen = 0;
  uint64_t totalSlots = 0;
  uint64_t slotsEnded = 0;
};

}  // namespace

void CoordinateTasks(uint64_t numTasks, int numRanks, TileSink& sink, SearchControl& control) {
  Coordinator(numTasks, numRanks, sink, control).Run();
}
