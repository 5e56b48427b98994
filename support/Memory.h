#pragma once
#include <cstdint>

// Machine's currently available physical memory in bytes (MemAvailable).
uint64_t GetAvailablePhysicalMemory();
// The process's private memory in bytes (private resident plus swapped); 0 when unreadable.
uint64_t GetProcessMemoryUsage();
// The process's resident memory in bytes, its mapped files' pages included; 0 when unreadable.
uint64_t GetResidentMemory();
// Memory the C library holds freed, ready for reuse, in bytes (glibc); 0 where unknown.
uint64_t GetFreeHeldMemory();
// Hands the pages of freed memory that the C library keeps back to the system, where it can
// (glibc), so that the resident memory falls with what is freed.
void ReturnFreedMemory();
// The most resident memory the process has held so far, in bytes; 0 when unreadable.
uint64_t GetPeakMemoryUsage();
// The process-wide memory limit; with a limit of 0: usage plus available physical memory.
uint64_t GetMaxMemUsage();
// How much more the process may use: limit minus usage, never below 0.
uint64_t GetAvailableMemory();

// The process-wide limit, 512 MiB unless changed; 0 means no limit.
uint64_t GetMemoryLimit();
void SetMemoryLimit(uint64_t bytes);
