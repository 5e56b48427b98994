/*
 * Runs a search from rank 0, either wholly on the wrapped engine or spread over the ranks. A
 * distributed run broadcasts the packed rows and settings, plans the tasks on rank 0 as well, then
 * has CoordinateTasks deal them and feed the sink. `share` carries the state between these steps:
 * it is marked in flight before the broadcast and cleared once dealing has returned normally.
 */
#include "mpi/MpiEngine.h"

#include <mpi.h>

#include <climits>
#include <string>
#include <vector>

#include "mpi/Coordinator.h"
#include "mpi/Protocol.h"
#include "mpi/RequestWait.h"
#include "mpi/SearchRows.h"

namespace {

// The header goes first because it carries the length: a search of 1000 words sends {1, 1000},
// then the words. Broadcasts are collective, so every rank must make the matching calls in this
// order.
void Broadcast(int64_t command, std::vector<uint32_t>& words, const SearchControl* control) {
  if (words.size() > INT_MAX)
    throw std::string("tiles-mpi - The database is too large to send in one message.");
  int64_t header[2] = {command, static_cast<int64_t>(words.size())};
  MPI_Request request;
  MPI_Ibcast(header, 2, MPI_INT64_T, 0, MPI_COMM_WORLD, &request);
  WaitPolling(request, control);
  if (words.empty()) return;
  MPI_Ibcast(words.data(), static_cast<int>(words.size()), MPI_UINT32_T, 0, MPI_COMM_WORLD,
             &request);
  WaitPolling(request, control);
}

}  // namespace

const char* const kStoppedMessage =
    "tiles-mpi - Stopped before the search had ended (a rank was lost or the job was killed); "
    "the output was not written.";

MpiEngine::MpiEngine(std::unique_ptr<SearchEngine> local, const std::string& localName,
                     int numRanks, MPI_Comm dealing, RankShare& share)
    : local(std::move(local)),
      localEngine(FindEngine(localName)),
      numRanks(numRanks),
      dealing(dealing),
      share(share) {}

SearchOutcome MpiEngine::RunLocally(const Database& database, const SearchSettings& settings,
                                    TileSink& sink, SearchControl& control) {
  // Under mpirun a signal means the job is being torn down (a rank was lost), not a request
  // for a partial result.
  if (local->Run(database, settings, sink, control) == SearchOutcome::Stopped)
    throw std::string(kStoppedMessage);
  return SearchOutcome::Completed;
}

bool MpiEngine::Distributes(const SearchSettings& settings, const TileSink& sink) const {
  // Rows are not sent back, so a sink that wants them gets the search on rank 0.
  return numRanks > 1 && settings.topk == 0 && localEngine.planTasks != nullptr &&
         !sink.WantsRows();
}

SearchOutcome MpiEngine::Run(const Database& database, const SearchSettings& settings,
                             TileSink& sink, SearchControl& control) {
  if (!Distributes(settings, sink)) return RunLocally(database, settings, sink, control);
  std::vector<uint32_t> words = PackSearch(database, settings, localEngine);
  share.Sending();
  Broadcast(mpiprotocol::kSearch, words, &control);
  words = {};
  // Planned while the other ranks plan theirs.
  share.Start(database, settings, localEngine.planTasks, dealing);
  const std::vector<SubtreeTask>& planned = share.Tasks().Planned();
  control.topLevelTotal = static_cast<uint32_t>(planned.size());
  try {
    CoordinateTasks(planned, numRanks, dealing, share.Workers(), sink, control);
  } catch (...) {
    // Only halts: `share` stays in flight, which tells the end of the program to abort the job.
    share.Halt();
    throw;
  }
  // Destroys the tasks `planned` refers to, so nothing may read it after this.
  share.End();
  return SearchOutcome::Completed;
}

// Sends the header {0, 0} and no words. The other ranks must be waiting for a command, so this
// cannot follow a search that did not end.
void SendQuit() {
  std::vector<uint32_t> none;
  Broadcast(mpiprotocol::kQuit, none, nullptr);
}
