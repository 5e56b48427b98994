#include "search/WorkerCount.h"

#include <algorithm>
#include <thread>

uint32_t WorkerCount(uint32_t threadsSetting) {
  if (threadsSetting != 0) return threadsSetting;
  return std::max(1u, std::thread::hardware_concurrency());
}
