#include "search/WorkerMemory.h"

#include <algorithm>
#include <utility>

WorkerMemory::WorkerMemory(Measure resident, Measure peak, Measure freeHeld,
                           std::chrono::nanoseconds remeasure, uint64_t leastRoom)
    : resident(std::move(resident)), remeasure(remeasure), base(this->resident()),
      peakBefore(peak()), freeBefore(freeHeld()), leastRoom(leastRoom) {}

bool WorkerMemory::Admits(uint32_t joined) {
  const uint64_t now = resident();
  std::lock_guard lock(mutex);
  if (anyLeft) return false;
  // Without a figure to go by, the worker cost alone decides.
  if (base == 0 || now == 0 || joined == 0) return true;
  if (now > base) largestShare = std::max(largestShare, (now - base) / joined);
  // Room for its own share and for the growth still to come of those that joined last.
  return now + 2 * largestShare <= Limit();
}

bool WorkerMemory::Keeps() {
  std::lock_guard lock(mutex);
  const auto when = std::chrono::steady_clock::now();
  if (leaving || base == 0 || when - measured < remeasure) return true;
  measured = when;
  const uint64_t now = resident();
  if (now == 0 || now <= Limit()) return true;
  leaving = anyLeft = true;
  return false;
}

void WorkerMemory::Left() {
  std::lock_guard lock(mutex);
  leaving = false;
  // What it freed shows at once.
  measured = {};
}
