#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "mpi/Protocol.h"
#include "search/SubtreeTask.h"

// The task messages of a search: assignments (rank 0 to a slot) and chunks (a slot to
// rank 0). Tasks travel as their routes, so that parts split off on any rank can be dealt to
// any other.
struct Assignment {
  uint64_t id = 0;
  SubtreeTask task;
};

// An assignment, or with no task the word that ends the slot.
std::vector<uint32_t> AssignmentWords(const std::optional<Assignment>& assignment);
// Throws a message when `words` are not an assignment.
std::optional<Assignment> ReadAssignment(std::span<const uint32_t> words);
// The most words an assignment takes when routes are at most `maxRoute` long.
size_t MaxAssignmentWords(uint32_t maxRoute);

// Replaces `bytes` with the chunk header alone, ready for its payload.
void StartChunk(std::vector<uint8_t>& bytes, const mpiprotocol::ChunkHeader& header);
void SetChunkHeader(std::vector<uint8_t>& bytes, const mpiprotocol::ChunkHeader& header);
// Throws a message when `bytes` are shorter than a header or name no known kind.
mpiprotocol::ChunkHeader ReadChunkHeader(std::span<const uint8_t> bytes);
std::span<const uint8_t> ChunkPayload(std::span<const uint8_t> bytes);

std::vector<uint8_t> PartsChunk(uint64_t task, const std::vector<SubtreeTask>& parts);
// The parts of a chunk of kind kParts; throws a message when they are damaged.
std::vector<SubtreeTask> ReadParts(std::span<const uint8_t> chunk);
