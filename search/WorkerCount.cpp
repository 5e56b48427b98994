#include "search/WorkerCount.h"

#include <sched.h>

#include <algorithm>
#include <thread>

uint32_t WorkerCount(uint32_t threadsSetting) {
  if (threadsSetting != 0) return threadsSetting;
  // More workers than processors to run them would only take turns on them.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    return std::max(1, CPU_COUNT(&allowed));
  return std::max(1u, std::thread::hardware_concurrency());
}
