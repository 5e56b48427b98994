#include "isc/MemoryBudget.h"

#include "support/Memory.h"

namespace {

bool hasFixed = false;
uint64_t fixedBytes = 0;

}  // namespace

namespace MemoryBudget {

uint64_t Available() { return hasFixed ? fixedBytes : GetAvailableMemory(); }

uint64_t LeftForMerge() {
  if (hasFixed) return fixedBytes;
  const uint64_t limit = GetMaxMemUsage();
  const uint64_t usage = GetProcessMemoryUsage();
  return usage >= limit ? 0 : limit - usage;
}

void SetFixed(uint64_t bytes) {
  hasFixed = true;
  fixedBytes = bytes;
}

void ClearFixed() { hasFixed = false; }

}  // namespace MemoryBudget
