#include <mpi.h>

#include <cstdio>
#include <memory>
#include <string>

#include "driver/RunTiles.h"
#include "mpi/MpiEngine.h"
#include "mpi/MpiSession.h"
#include "mpi/WorkerRank.h"

// tiles across the ranks of an MPI job: rank 0 is the program as the user knows it, reading
// the dataset, printing and writing; the other ranks mine the subtrees it deals out.
int main(int argc, char** argv) {
  MpiSession mpi(argc, argv);
  if (mpi.Rank() != 0) return RunWorkerRank(mpi.Dealing());
  RankShare share;
  const int status = RunTiles(argc, argv, [&](std::unique_ptr<SearchEngine> engine,
                                              const std::string& name) {
    return std::make_unique<MpiEngine>(std::move(engine), name, mpi.Size(), mpi.Dealing(), share);
  });
  // Ranks still in a search that rank 0 gave up cannot be reached by a message any more.
  // Aborting skips the flush at exit, and the console lines end with the error.
  if (share.InFlight()) {
    fflush(stdout);
    fflush(stderr);
    MPI_Abort(MPI_COMM_WORLD, status);
  }
  SendQuit();
  return status;
}
