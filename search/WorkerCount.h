#pragma once
#include <cstdint>

// The threads a search runs on for the `threads` setting: 0 means every hardware thread.
uint32_t WorkerCount(uint32_t threadsSetting);
