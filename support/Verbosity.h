#pragma once
#include <cstdint>

// Console output level of the calling thread: notices about the input print at 1 and above,
// progress lines at 2, details at 3; 0 is silent. Starts at 3 on every thread; the program
// entry lowers it to 2. Per thread so that searches run side by side in one process each
// keep the level their caller set. constinit spares every reader a call into thread-local
// initialisation.
extern constinit thread_local uint8_t verbosity;

// Sets `verbosity` for the lifetime of the guard and restores the earlier level after.
class VerbosityGuard {
 public:
  explicit VerbosityGuard(uint8_t level) : saved(verbosity) { verbosity = level; }
  ~VerbosityGuard() { verbosity = saved; }
  VerbosityGuard(const VerbosityGuard&) = delete;
  VerbosityGuard& operator=(const VerbosityGuard&) = delete;

 private:
  uint8_t saved;
};
