#pragma once
#include <cstdint>
#include <functional>

#include "search/TileSink.h"

// Runs one search's share on a worker rank: `slots` compute threads ask rank 0 for tasks,
// run each with `runTask(slot, task, sink)` and send its tiles back in chunks, while the
// calling thread does all the MPI traffic. Returns once rank 0 has no task left for any slot.
void RunWorkerLoop(uint32_t slots,
                   const std::function<void(uint32_t, int64_t, TileSink&)>& runTask);
