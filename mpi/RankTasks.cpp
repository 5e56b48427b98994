/*
 * Plans a search's tasks from one walk and attaches a separate search object per worker to it,
 * which Run picks by index.
 */
#include "mpi/RankTasks.h"

#include <algorithm>

#include "db/Database.h"
#include "mpi/Protocol.h"
#include "search/DepthFirstWalk.h"
#include "search/WorkerCount.h"

RankTasks::RankTasks(const Database& database, const SearchSettings& settings, TaskPlanner plan,
                     SearchControl& control)
    : planner(plan(database, settings, noTiles, control)),
      maxRoute(database.GetAlphabetSize()) {
  // The cap keeps slot tags apart: the last slot, 9999, is assigned on tag 10999, just below
  // kSplitTag at 11000.
  const uint32_t numWorkers = std::min(WorkerCount(settings.threads), mpiprotocol::kMaxSlots);
  for (uint32_t w = 0; w < numWorkers; ++w) {
    workers.push_back(planner->NewWorker());
    workers.back()->Attach(*planner);
  }
  planned = planner->PlanTasks();
}

// Defined here because the header only declares the types its unique_ptrs delete.
RankTasks::~RankTasks() = default;

void RankTasks::Run(uint32_t worker, const SubtreeTask& task, TileSink& out,
                    TaskSplitter& splitter, SubtreeTaskList& parts) {
  workers[worker]->RunTask(task, out, &splitter, &parts);
}
