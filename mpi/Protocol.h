#pragma once
#include <cstddef>
#include <cstdint>

// The messages between rank 0 (which reads, deals out work and writes) and the other ranks.
//
// Rank 0 broadcasts a command, and for a search the packed rows and settings. Each worker
// thread of a rank is a slot: it asks for a task with a request naming the slot, gets the
// task (or none left) on the slot's assignment tag, and sends the task's tiles as chunks on
// the slot's chunk tag, the last one marked. Separate tags per slot let rank 0 take the
// chunks of the task it writes next while leaving the others waiting.
namespace mpiprotocol {

enum Command : int64_t { kQuit = 0, kSearch = 1 };

constexpr int kRequestTag = 1;
// Tags of slot s: kAssignTag + s and kChunkTag + s.
constexpr int kAssignTag = 1024;
constexpr int kChunkTag = 16384;
// Slots per rank, so that the tags stay below the smallest bound MPI guarantees.
constexpr uint32_t kMaxSlots = 16384 - 1024;
constexpr int64_t kNoTask = -1;

// A chunk starts with its task (two words, low first) and whether it is the task's last.
constexpr int kChunkHeaderWords = 3;

// The tiles a worker packs before it sends them.
constexpr size_t kChunkWords = 1 << 16;

}  // namespace mpiprotocol
