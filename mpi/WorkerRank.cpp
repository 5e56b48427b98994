/*
 * Receives commands from rank 0 and runs one share of work for each search until another command
 * arrives. The words of a search are unpacked into a database and settings, from which RankTasks
 * and RankWorkers are built anew each time. Errors thrown as strings end the whole MPI job.
 */
#include "mpi/WorkerRank.h"

#include <mpi.h>

#include <functional>
#include <string>
#include <vector>

#include "db/Database.h"
#include "mpi/IdleBackoff.h"
#include "mpi/Protocol.h"
#include "mpi/SearchRows.h"
#include "mpi/RankTasks.h"
#include "mpi/RankWorkers.h"
#include "mpi/RequestWait.h"
#include "support/Verbosity.h"

namespace {

// Rank 0 broadcasts without blocking; a collective must be received the same way.
void ReceiveBroadcast(void* buffer, int count, MPI_Datatype type) {
  MPI_Request request;
  MPI_Ibcast(buffer, count, type, 0, MPI_COMM_WORLD, &request);
  WaitPolling(request);
}

bool ReceiveCommand(std::vector<uint32_t>& words) {
  // Holds the command and the number of words that follow.
  int64_t header[2] = {mpiprotocol::kQuit, 0};
  ReceiveBroadcast(header, 2, MPI_INT64_T);
  if (header[0] != mpiprotocol::kSearch) return false;
  words.resize(static_cast<size_t>(header[1]));
  // The length comes in a broadcast of its own because the receiver must size its buffer and pass
  // a matching count.
  ReceiveBroadcast(words.data(), static_cast<int>(words.size()), MPI_UINT32_T);
  return true;
}

void RunShare(const std::vector<uint32_t>& words, MPI_Comm dealing) {
  const UnpackedSearch search = UnpackSearch(words);
  // Rank 0 watches for stops; a worker only ever runs to the end or is ended with the job.
  SearchControl control;
  // The order of declarations matters: `workers` uses `tasks` and the stop flag in `control`, so
  // it must be destroyed before them.
  RankTasks tasks(*search.database, search.settings, search.engine->planTasks, control);
  RankWorkers workers(tasks.Workers(), tasks.MaxRoute(), dealing, std::bind_front(&RankTasks::Run, &tasks),
                      control.stopRequested);
  IdleBackoff backoff;
  while (!workers.Finished()) workers.Pause(backoff.After(workers.Pump()));
}

}  // namespace

int RunWorkerRank(MPI_Comm dealing) {
  verbosity = 0;
  std::vector<uint32_t> words;
  try {
    while (ReceiveCommand(words)) RunShare(words, dealing);
  } catch (const std::string& e) {
    fprintf(stderr, "\n!! %s\n", e.c_str());
    // Aborts all ranks, since the others could otherwise wait forever for this one.
    MPI_Abort(MPI_COMM_WORLD, 1);
  }
  return 0;
}
