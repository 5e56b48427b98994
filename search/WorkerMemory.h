#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

#include "support/Memory.h"

// Judges from the process's resident memory whether workers may take part in a search, so
// that a run on many threads holds at most about twice what it holds on one. A worker's
// share (its walk's levels and scratch) is measured as the rise since the search began over
// the workers that joined, the largest seen so far: workers joined last have not grown yet.
// One thread's run holds what the process held when the search began (or its peak before,
// if more) plus one share, less what it finds freed and held by the C library: its walk
// reuses that, where each worker's thread builds its levels afresh. A worker joins while the
// memory with two more shares (its own, and what those joined last have still to grow)
// stays within twice one thread's. Levels still grow as workers meet larger subtrees: past
// that line, workers leave between their tasks, one at a time, until the memory is back
// within it, and none joins any more. Workers may always add `leastRoom` above one thread's
// run: a worker's thread and its C library arena take about a megabyte whatever the data,
// which on a run of a few megabytes would leave only a few workers the line.
class WorkerMemory {
 public:
  using Measure = std::function<uint64_t()>;
  static constexpr uint64_t kLeastRoom = uint64_t{16} << 20;

  // Measures the process now, before any worker attaches; between two tasks the memory is
  // measured again only once `remeasure` has passed.
  explicit WorkerMemory(Measure resident = GetResidentMemory, Measure peak = GetPeakMemoryUsage,
                        Measure freeHeld = GetFreeHeldMemory,
                        std::chrono::nanoseconds remeasure = std::chrono::milliseconds(1),
                        uint64_t leastRoom = kLeastRoom);

  // Whether a worker may join while `joined` workers (at least one) have.
  bool Admits(uint32_t joined);
  // Whether a worker goes on to its next task. Once it said no, it says yes until told
  // (Left) that the worker has left and freed what it held.
  bool Keeps();
  void Left();

 private:
  // Twice what one thread's run holds, or that and leastRoom if more.
  uint64_t Limit() const {
    const uint64_t walk = largestShare > freeBefore ? largestShare - freeBefore : 0;
    const uint64_t oneThread = std::max(peakBefore, base + walk);
    return oneThread + std::max(oneThread, leastRoom);
  }

  const Measure resident;
  const std::chrono::nanoseconds remeasure;
  const uint64_t base;
  const uint64_t peakBefore;
  const uint64_t freeBefore;
  const uint64_t leastRoom;
  std::mutex mutex;
  uint64_t largestShare = 0;
  std::chrono::steady_clock::time_point measured;
  bool leaving = false;
  bool anyLeft = false;
};
