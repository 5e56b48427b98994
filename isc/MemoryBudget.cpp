#include "isc/MemoryBudget.h"

#include <atomic>
#include <optional>

#include "support/Memory.h"

namespace {

// One atomic word, read by whichever thread sizes a buffer: all ones stands for "not fixed".
constexpr uint64_t notFixed = ~0ull;
std::atomic<uint64_t> fixedBytes = notFixed;

std::optional<uint64_t> Fixed() {
  const uint64_t bytes = fixedBytes;
  if (bytes == notFixed) return std::nullopt;
  return bytes;
}

}  // namespace

namespace MemoryBudget {

uint64_t Available() { return Fixed().value_or(GetAvailableMemory()); }

uint64_t LeftForMerge() {
  if (const std::optional<uint64_t> fixed = Fixed()) return *fixed;
  const uint64_t limit = GetMaxMemUsage();
  const uint64_t usage = GetProcessMemoryUsage();
  return usage >= limit ? 0 : limit - usage;
}

void SetFixed(uint64_t bytes) { fixedBytes = bytes; }

void ClearFixed() { fixedBytes = notFixed; }

}  // namespace MemoryBudget
