/*
 * Builds rank 0's tasks and the workers that run them, and takes both down again.
 */
#include "mpi/RankShare.h"

#include <functional>

void RankShare::Start(const Database& database, const SearchSettings& settings,
                      TaskPlanner plan, MPI_Comm dealing) {
  tasks = std::make_unique<RankTasks>(database, settings, plan, control);
  workers = std::make_unique<RankWorkers>(tasks->Workers(), tasks->MaxRoute(), dealing,
                                          std::bind_front(&RankTasks::Run, tasks.get()),
                                          control.stopRequested);
}

void RankShare::End() {
  // Workers go first, since their threads call into `tasks` through a raw pointer.
  workers.reset();
  tasks.reset();
  inFlight = false;
}
