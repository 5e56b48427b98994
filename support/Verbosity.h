#pragma once
#include <cstdint>

// Console output level shared by the whole process: notices about the input print at 1 and
// above, progress lines at 2, details at 3; 0 is silent. Starts at 3; the program entry
// lowers it to 2.
extern uint8_t verbosity;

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
