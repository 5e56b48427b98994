#pragma once
#include <atomic>
#include <cstdint>

// Shared between a running search and whoever watches or stops it (a signal handler, a
// progress display, another thread); lock-free atomics, so a signal handler may store.
struct SearchControl {
  // Engines check this at every node and return SearchOutcome::Stopped once it is set.
  std::atomic<bool> stopRequested{false};
  // Tiles recorded so far (for top-k: added to the heap, before trimming). On a cache line
  // apart from the stop flag, which every worker reads all the time.
  alignas(64) std::atomic<uint64_t> tilesFound{0};
  // Position in the top level of the search, set once its candidates are pruned.
  alignas(64) std::atomic<uint32_t> topLevelDone{0};
  std::atomic<uint32_t> topLevelTotal{0};
  // Estimated work done, out of WorkShare::kWhole; 0 where the engine does not estimate it
  // (tiles-mpi's rank 0 counts top-level candidates only).
  alignas(64) std::atomic<uint64_t> workDone{0};
  // Whether the search estimates workDone, set before it starts: off where nothing shows
  // it, as weighing every node costs a few percent of a dense search.
  bool estimatesWork = true;
};
