#pragma once
#include <cstdint>

#include "search/SearchControl.h"
#include "search/TileSink.h"

// Rank 0's side of one search: deals tasks 0 .. numTasks - 1 to the slots of ranks
// 1 .. numRanks - 1 as they ask, and hands their tiles to `sink` in task order. Chunks of
// tasks ahead of the one being written are kept up to a budget; beyond it their senders wait.
// Throws a message when `control` asks to stop (rank 0 was signalled: a rank was lost or the
// job was killed), since a distributed result cannot be finished partially.
void CoordinateTasks(uint64_t numTasks, int numRanks, TileSink& sink, SearchControl& control);
