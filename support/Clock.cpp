/*
 * Reads a steady clock for measuring durations and formats calendar time in the local zone as a
 * sortable string of digits.
 */
#include "support/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

double WallClockSeconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

std::string TimeStamp(int64_t time) {
  // Since 0 stands for the present, the epoch itself cannot be requested.
  time_t t = time == 0 ? ::time(nullptr) : (time_t)time;
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) {
    // Out of the calendar's range; the epoch keeps the stamp at 14 digits.
    t = 0;
    localtime_r(&t, &local);
  }
  char text[64];
  snprintf(text, sizeof(text), "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}
