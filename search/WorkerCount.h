#pragma once
#include <cstdint>

// The threads a search runs on for the `threads` setting: 0 means every processor the
// calling thread may run on (all hardware threads, unless an affinity mask such as
// `taskset` or a container's limits it).
uint32_t WorkerCount(uint32_t threadsSetting);
