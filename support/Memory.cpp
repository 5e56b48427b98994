#include "support/Memory.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "support/FileHandle.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Atomic: searches on other threads read the limit while a caller may set it.
std::atomic<uint64_t> memoryLimit = 0x20000000;  // 512 MiB

// Sums the kB figures of the named fields of a /proc file; false when the file cannot be
// read or any field is missing.
bool SumProcFields(const char* path, const char* const* fields, size_t numFields,
                   uint64_t& bytes) {
  const FileHandle file(fopen(path, "r"));
  if (!file) return false;
  char line[256];
  size_t found = 0;
  uint64_t kilobytes = 0;
  while (found < numFields && fgets(line, sizeof(line), file.get()) != nullptr) {
    for (size_t f = 0; f < numFields; f++) {
      const size_t len = strlen(fields[f]);
      unsigned long long value = 0;
      if (strncmp(line, fields[f], len) == 0 && line[len] == ':' &&
          sscanf(line + len + 1, "%llu", &value) == 1) {
        kilobytes += value;
        found++;
      }
    }
  }
  if (found < numFields) return false;
  bytes = kilobytes * 1024;
  return true;
}

}  // namespace

uint64_t GetAvailablePhysicalMemory() {
  static const char* const fields[] = {"MemAvailable"};
  uint64_t bytes = 0;
  return SumProcFields("/proc/meminfo", fields, 1, bytes) ? bytes : 0;
}

uint64_t GetProcessMemoryUsage() {
  // Anonymous resident pages plus what was swapped out: the memory only this process holds.
  static const char* const fields[] = {"RssAnon", "VmSwap"};
  uint64_t bytes = 0;
  return SumProcFields("/proc/self/status", fields, 2, bytes) ? bytes : 0;
}

uint64_t GetResidentMemory() {
  static const char* const fields[] = {"VmRSS"};
  uint64_t bytes = 0;
  return SumProcFields("/proc/self/status", fields, 1, bytes) ? bytes : 0;
}

uint64_t GetFreeHeldMemory() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  const struct mallinfo2 info = mallinfo2();
  return info.fordblks + info.fsmblks;
#else
  return 0;
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

uint64_t GetPeakMemoryUsage() {
  static const char* const fields[] = {"VmHWM"};
  uint64_t bytes = 0;
  return SumProcFields("/proc/self/status", fields, 1, bytes) ? bytes : 0;
}

uint64_t GetMaxMemUsage() {
  const uint64_t limit = memoryLimit;
  if (limit == 0) return GetProcessMemoryUsage() + GetAvailablePhysicalMemory();
  return limit;
}

uint64_t GetAvailableMemory() {
  const uint64_t limit = memoryLimit;
  if (limit == 0) return GetAvailablePhysicalMemory();
  const uint64_t usage = GetProcessMemoryUsage();
  return usage >= limit ? 0 : limit - usage;
}

uint64_t GetMemoryLimit() { return memoryLimit; }

void SetMemoryLimit(uint64_t bytes) { memoryLimit = bytes; }
