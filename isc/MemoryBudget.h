#pragma once
#include <cstdint>

// The memory figures that size mining buffers and merge buffers. By default they follow
// support/Memory.h; a fixed figure can be put in their place, so that a test can force
// chunking and small merge buffers whatever the process happens to use.
namespace MemoryBudget {

// What mining may still allocate: GetAvailableMemory(), or the fixed figure.
uint64_t Available();
// What a merge pass may hold: the limit minus the process's usage (never below 0), or the
// fixed figure.
uint64_t LeftForMerge();
void SetFixed(uint64_t bytes);
void ClearFixed();

// Fixes the figures for its lifetime.
class FixedScope {
 public:
  explicit FixedScope(uint64_t bytes) { SetFixed(bytes); }
  ~FixedScope() { ClearFixed(); }
  FixedScope(const FixedScope&) = delete;
  FixedScope& operator=(const FixedScope&) = delete;
};

}  // namespace MemoryBudget
