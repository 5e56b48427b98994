#pragma once
#include <mpi.h>

#include <memory>

#include "mpi/RankTasks.h"
#include "mpi/RankWorkers.h"
#include "search/SearchControl.h"

class Database;

// Rank 0's own share of the search in flight: its walks and the workers that run them. It
// outlives the search's engine, so that a search given up halts its workers at once and
// leaves the wait for them to the end of the program, which aborts the job instead: the
// error line must be out before Open MPI's teardown kills rank 0.
class RankShare {
 public:
  RankShare() = default;
  RankShare(const RankShare&) = delete;
  RankShare& operator=(const RankShare&) = delete;

  // Called before the search is sent: from then on the other ranks are in it.
  void Sending() { inFlight = true; }
  void Start(const Database& database, const SearchSettings& settings, TaskPlanner plan,
             MPI_Comm dealing);
  RankTasks& Tasks() { return *tasks; }
  RankWorkers& Workers() { return *workers; }
  // The walks end at their next node and nothing waits for a chunk to be taken.
  void Halt() { workers->Halt(); }
  void End();
  // Whether the other ranks were sent a search that did not end, so they cannot be told to
  // quit and must be aborted.
  bool InFlight() const { return inFlight; }

 private:
  // Rank 0's own walks count and stop apart: what counts is what rank 0 writes, and they
  // stop only when it gives up.
  SearchControl control;
  std::unique_ptr<RankTasks> tasks;
  std::unique_ptr<RankWorkers> workers;
  bool inFlight = false;
};
