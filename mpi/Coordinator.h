#pragma once
#include <mpi.h>

#include <vector>

#include "mpi/RankWorkers.h"
#include "search/SearchControl.h"
#include "search/SubtreeTask.h"
#include "search/TileSink.h"

// Rank 0's side of one search: deals the planned tasks, and the parts running tasks split
// off, to the slots of every rank as they ask (rank 0's own `local` workers among them), in
// search order, and hands their tiles to `sink` in that order. A slot that finds nothing to
// take waits while rank 0 asks the earliest running tasks to split. Chunks of tasks ahead of
// the one being written are kept up to a budget; beyond it their senders wait. Throws a
// message when `control` asks to stop (rank 0 was signalled, a rank was lost, or the output
// failed), since a distributed result cannot be finished partially.
void CoordinateTasks(const std::vector<SubtreeTask>& planned, int numRanks, MPI_Comm dealing,
                     RankWorkers& local, TileSink& sink, SearchControl& control);
