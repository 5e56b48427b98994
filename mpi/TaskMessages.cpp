/*
 * Turns tasks into words and chunks into bytes, and back. An assignment is a lead word, the task's
 * id and the task; a chunk is a ChunkHeader followed by a payload, which for split-off parts is a
 * run of tasks. Both directions share PutTask and TakeTask, so their field order has to stay the
 * same. Readers throw on input that is too short or has words left over.
 */
#include "mpi/TaskMessages.h"

#include <cstring>
#include <string>

#include "mpi/WordReader.h"

using namespace mpiprotocol;

namespace {

constexpr uint32_t kEndsCandidate = 1;
constexpr uint32_t kRouteSearched = 2;
constexpr uint32_t kNoTaskWord = ~uint32_t{0};
const char* const kDamagedTask = "tiles-mpi - Damaged task message.";

// Writes flags, end, route length and route. A task with only routeSearched set, end 9 and route
// {4, 7} becomes 2, 9, 2, 4, 7.
void PutTask(std::vector<uint32_t>& words, const SubtreeTask& task) {
  words.push_back((task.endsCandidate ? kEndsCandidate : 0) |
                  (task.routeSearched ? kRouteSearched : 0));
  words.push_back(task.end);
  words.push_back(static_cast<uint32_t>(task.route.size()));
  words.insert(words.end(), task.route.begin(), task.route.end());
}

SubtreeTask TakeTask(WordReader& in) {
  SubtreeTask task;
  const uint32_t flags = in.Next();
  // The two known bits add up to 3, so a larger value carries an unknown flag.
  if (flags > (kEndsCandidate | kRouteSearched)) throw std::string(kDamagedTask);
  task.endsCandidate = (flags & kEndsCandidate) != 0;
  task.routeSearched = (flags & kRouteSearched) != 0;
  task.end = in.Next();
  // The inner call reads the length and the outer one takes that many words, throwing if fewer
  // remain.
  const auto route = in.Next(in.Next());
  if (route.empty()) throw std::string(kDamagedTask);
  task.route.assign(route.begin(), route.end());
  return task;
}

}  // namespace

std::vector<uint32_t> AssignmentWords(const std::optional<Assignment>& assignment) {
  if (!assignment) return {kNoTaskWord};
  // The lead word 0 tells a task from kNoTaskWord, which stands alone in its message.
  std::vector<uint32_t> words{0, static_cast<uint32_t>(assignment->id),
                              static_cast<uint32_t>(assignment->id >> 32)};
  PutTask(words, assignment->task);
  return words;
}

std::optional<Assignment> ReadAssignment(std::span<const uint32_t> words) {
  WordReader in(words, kDamagedTask);
  if (in.Next() == kNoTaskWord) {
    if (!in.AtEnd()) throw std::string(kDamagedTask);
    return std::nullopt;
  }
  Assignment assignment;
  assignment.id = in.Next64();
  assignment.task = TakeTask(in);
  if (!in.AtEnd()) throw std::string(kDamagedTask);
  return assignment;
}

// Six fixed words come before the route: lead word, two id halves, flags, end and route length. A
// maxRoute of 10 gives 16.
size_t MaxAssignmentWords(uint32_t maxRoute) { return 6 + size_t{maxRoute}; }

void StartChunk(std::vector<uint8_t>& bytes, const ChunkHeader& header) {
  bytes.resize(sizeof(ChunkHeader));
  SetChunkHeader(bytes, header);
}

// Overwrites the front of `bytes`, which must already be at least a header long.
void SetChunkHeader(std::vector<uint8_t>& bytes, const ChunkHeader& header) {
  std::memcpy(bytes.data(), &header, sizeof header);
}

ChunkHeader ReadChunkHeader(std::span<const uint8_t> bytes) {
  ChunkHeader header;
  if (bytes.size() < sizeof header) throw std::string("tiles-mpi - Malformed tile chunk.");
  // The header is copied as raw memory, so sender and receiver must agree on its layout and byte
  // order.
  std::memcpy(&header, bytes.data(), sizeof header);
  // Kinds are accepted up to kReturned; one numbered after it would be refused here.
  if (header.kind > ChunkKind::kReturned) throw std::string("tiles-mpi - Malformed tile chunk.");
  return header;
}

std::span<const uint8_t> ChunkPayload(std::span<const uint8_t> bytes) {
  // Needs at least a header's worth of bytes, which ReadChunkHeader checks first in ReadParts.
  return bytes.subspan(sizeof(ChunkHeader));
}

std::vector<uint8_t> PartsChunk(uint64_t task, const std::vector<SubtreeTask>& parts) {
  std::vector<uint32_t> words;
  for (const SubtreeTask& part : parts) PutTask(words, part);
  std::vector<uint8_t> bytes(sizeof(ChunkHeader) + words.size() * sizeof(uint32_t));
  SetChunkHeader(bytes, {task, ChunkKind::kParts, static_cast<uint32_t>(parts.size())});
  std::memcpy(bytes.data() + sizeof(ChunkHeader), words.data(), words.size() * sizeof(uint32_t));
  return bytes;
}

std::vector<SubtreeTask> ReadParts(std::span<const uint8_t> chunk) {
  const ChunkHeader header = ReadChunkHeader(chunk);
  const std::span<const uint8_t> payload = ChunkPayload(chunk);
  if (header.kind != ChunkKind::kParts || payload.size() % sizeof(uint32_t) != 0)
    throw std::string(kDamagedTask);
  std::vector<uint32_t> words(payload.size() / sizeof(uint32_t));
  // Copied into a word vector because the payload's bytes need not be aligned for 32-bit reads.
  std::memcpy(words.data(), payload.data(), payload.size());
  WordReader in(words, kDamagedTask);
  std::vector<SubtreeTask> parts;
  // The header's count must match the payload exactly: too few words throw in TakeTask, too many
  // fail the check for the end.
  for (uint32_t k = 0; k < header.count; ++k) parts.push_back(TakeTask(in));
  if (!in.AtEnd()) throw std::string(kDamagedTask);
  return parts;
}
