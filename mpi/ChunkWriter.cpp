#include "mpi/ChunkWriter.h"

#include "mpi/TaskMessages.h"
#include "search/TileBatch.h"

ChunkWriter::ChunkWriter(TileSink& sink, SearchControl& control)
    : sink(sink), control(control), thread([this] { Run(); }) {}

ChunkWriter::~ChunkWriter() {
  {
    std::lock_guard lock(mutex);
    ending = true;
    queue.clear();
  }
  changed.notify_all();
}

void ChunkWriter::Write(std::vector<uint8_t> chunk) {
  queuedBytes += chunk.size();
  {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(chunk));
  }
  changed.notify_all();
}

void ChunkWriter::ThrowFailure() {
  std::lock_guard lock(mutex);
  if (failure) std::rethrow_exception(failure);
}

void ChunkWriter::Finish() {
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return (queue.empty() && !writing) || failure; });
  if (failure) std::rethrow_exception(failure);
}

void ChunkWriter::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return !queue.empty() || ending; });
    if (ending) return;
    const std::vector<uint8_t> chunk = std::move(queue.front());
    queue.pop_front();
    writing = true;
    lock.unlock();
    try {
      WriteChunk(chunk);
    } catch (...) {
      lock.lock();
      failure = std::current_exception();
      writing = false;
      queue.clear();
      changed.notify_all();
      return;
    }
    queuedBytes -= chunk.size();
    lock.lock();
    writing = false;
    changed.notify_all();
  }
}

void ChunkWriter::WriteChunk(const std::vector<uint8_t>& chunk) {
  const mpiprotocol::ChunkHeader header = ReadChunkHeader(chunk);
  const std::span<const uint8_t> payload = ChunkPayload(chunk);
  const TileBatch batch(std::vector<uint8_t>(payload.begin(), payload.end()), header.count,
                        false);
  batch.HandTo(sink, &control.stopRequested);
  control.tilesFound += header.count;
}
