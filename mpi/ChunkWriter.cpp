/*
 * Passes chunks to the sink on one thread in the order Write received them, while other threads
 * may format them ahead. A chunk travels as a shared Entry: Keep offers it for formatting, Write
 * queues it, and WriteFront pops it once the sink has taken it. One mutex guards the deques, the
 * claimed marks and the flags, and `changed` wakes the waiting threads. A failure on a thread is
 * stored and rethrown by ThrowFailure or Finish.
 */
#include "mpi/ChunkWriter.h"

#include "mpi/TaskMessages.h"

namespace {

TileBatch Unpacked(const std::vector<uint8_t>& chunk) {
  const mpiprotocol::ChunkHeader header = ReadChunkHeader(chunk);
  const std::span<const uint8_t> payload = ChunkPayload(chunk);
  return TileBatch(std::vector<uint8_t>(payload.begin(), payload.end()), header.count, false);
}

}  // namespace

ChunkWriter::ChunkWriter(TileSink& sink, SearchControl& control, uint32_t formatters)
    : sink(sink), textSink(sink.AsText()), control(control), formatAhead(size_t{formatters} + 1) {
  if (textSink != nullptr)
    for (uint32_t f = 0; f < formatters; ++f) formatting.emplace_back([this] { RunFormatting(); });
  thread = std::jthread([this] { RunWriting(); });
}

ChunkWriter::~ChunkWriter() {
  {
    std::lock_guard lock(mutex);
    // Set under the mutex so that no thread misses it between testing its condition and sleeping.
    // The jthread members then join as they are destroyed.
    ending = true;
  }
  changed.notify_all();
}

size_t ChunkWriter::Kept::Bytes() const { return entry->chunk.size(); }

ChunkWriter::Kept ChunkWriter::Keep(std::vector<uint8_t> chunk) {
  auto entry = std::make_shared<Entry>(std::move(chunk));
  if (textSink == nullptr || formatting.empty()) return Kept(std::move(entry));
  {
    std::lock_guard lock(mutex);
    kept.push_back(entry);
  }
  changed.notify_all();
  return Kept(std::move(entry));
}

void ChunkWriter::Write(Kept chunk) {
  // Added before the chunk is queued, or the writer could subtract its size first and wrap the
  // counter.
  queuedBytes += chunk.Bytes();
  {
    std::lock_guard lock(mutex);
    std::erase(kept, chunk.entry);
    queue.push_back(std::move(chunk.entry));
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

TileBatch ChunkWriter::Format(const std::vector<uint8_t>& chunk) const {
  TileBatch text(false, textSink);
  Unpacked(chunk).HandTo(text, &control.stopRequested);
  return text;
}

std::shared_ptr<ChunkWriter::Entry> ChunkWriter::NextToFormat() {
  for (size_t i = 0; i < queue.size() && i < formatAhead; ++i)
    if (!queue[i]->claimed) return queue[i];
  if (kept.empty() || textBytes >= kTextAheadBytes) return nullptr;
  std::shared_ptr<Entry> next = std::move(kept.front());
  kept.pop_front();
  return next;
}

void ChunkWriter::RunFormatting() {
  std::unique_lock lock(mutex);
  for (;;) {
    std::shared_ptr<Entry> next;
    changed.wait(lock, [&] {
      // May pop a kept entry, so a non-null result has to end the wait or formatters would lose
      // that entry.
      next = NextToFormat();
      return next != nullptr || ending || failure;
    });
    if (ending || failure) return;
    next->claimed = true;
    lock.unlock();
    std::optional<TileBatch> text;
    try {
      text = Format(next->chunk);
    } catch (...) {
      lock.lock();
      Fail();
      return;
    }
    lock.lock();
    if (ending) return;
    textBytes += text->Bytes();
    next->text = std::move(text);
    changed.notify_all();
  }
}

void ChunkWriter::RunWriting() {
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, [&] {
      // A front entry claimed but without text is still being formatted. The writer waits for it
      // rather than skipping ahead, which keeps the order.
      return ending || failure ||
             (!queue.empty() && (!queue.front()->claimed || queue.front()->text.has_value()));
    });
    if (ending || failure) return;
    writing = true;
    try {
      WriteFront(lock);
    } catch (...) {
      // WriteFront may throw with the mutex released, and Fail needs it held.
      if (!lock.owns_lock()) lock.lock();
      Fail();
      return;
    }
    writing = false;
    changed.notify_all();
  }
}

void ChunkWriter::WriteFront(std::unique_lock<std::mutex>& lock) {
  // Only this thread pops entries: `front` stays.
  Entry& front = *queue.front();
  const bool formatted = front.text.has_value();
  front.claimed = true;
  lock.unlock();
  const mpiprotocol::ChunkHeader header = ReadChunkHeader(front.chunk);
  if (formatted) {
    front.text->HandTo(sink, &control.stopRequested);
  } else {
    Unpacked(front.chunk).HandTo(sink, &control.stopRequested);
  }
  control.tilesFound += header.count;
  queuedBytes -= front.chunk.size();
  lock.lock();
  // Must precede pop_front, which may free the entry and its text.
  if (formatted) textBytes -= front.text->Bytes();
  queue.pop_front();
}

void ChunkWriter::Fail() {
  if (!failure) failure = std::current_exception();
  writing = false;
  ending = true;
  changed.notify_all();
}
