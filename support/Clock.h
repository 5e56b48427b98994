#pragma once
#include <cstdint>
#include <string>

// Seconds on a monotonic clock; only differences mean anything.
double WallClockSeconds();

// Local time `time` (seconds since the epoch, 0 = now) as 14 digits YYYYMMDDhhmmss.
std::string TimeStamp(int64_t time = 0);
