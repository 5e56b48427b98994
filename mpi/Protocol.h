#pragma once
#include <cstddef>
#include <cstdint>

// The messages between rank 0 (which reads, deals out work and writes) and the ranks that
// mine (every rank, rank 0 included).
//
// Rank 0 broadcasts a command, and for a search the packed rows and settings. Each compute
// thread of a rank is a slot: it asks for its first task with a request naming the slot,
// gets tasks (or none left) on the slot's assignment tag, up to two at a time: the one it
// runs and the next, so that no reply is awaited between tasks. It sends chunks on the
// slot's chunk tag: the task's tiles, the last chunk marked (which frees the task's place),
// and the parts of the task it split off when rank 0 asked on the slot's split tag because
// slots wanted tasks. Asked to, it gives back whole the task it holds next, not begun, so
// that an idle slot can take it. Separate tags per
// slot let rank 0 take the chunks of the task it writes next while leaving the others
// waiting.
namespace mpiprotocol {

enum Command : int64_t { kQuit = 0, kSearch = 1 };

constexpr int kRequestTag = 1;
// Tags of slot s: kAssignTag + s, kSplitTag + s and kChunkTag + s, below the smallest bound
// MPI guarantees (32767).
constexpr uint32_t kMaxSlots = 10000;
constexpr int kAssignTag = 1000;
constexpr int kSplitTag = kAssignTag + static_cast<int>(kMaxSlots);
constexpr int kChunkTag = kSplitTag + static_cast<int>(kMaxSlots);
constexpr int64_t kNoTask = -1;

// What rank 0 asks of a task on a slot's split tag, after the task's number.
enum class Ask : uint64_t { kSplit = 0, kGiveBack = 1 };

enum class ChunkKind : uint32_t { kTiles = 0, kLastTiles = 1, kParts = 2, kReturned = 3 };

// Every chunk starts with this header; tiles follow as a packed TileBatch, parts as words.
struct ChunkHeader {
  uint64_t task = 0;
  ChunkKind kind = ChunkKind::kTiles;
  uint32_t count = 0;  // tiles or parts
};

// The bytes of packed tiles a slot gathers before it sends them.
constexpr size_t kChunkBytes = size_t{256} << 10;

}  // namespace mpiprotocol
