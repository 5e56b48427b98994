#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "search/SearchControl.h"
#include "search/TileBatch.h"
#include "search/TileSink.h"

// Rank 0 writes the tile chunks on a thread of its own, in the order they are given, so that
// the thread that takes the messages answers the slots while a chunk is being written. A
// sink that takes text gets chunks formatted ahead by `formatters` threads of their own, as
// one process's workers format the tiles they find: most chunks wait for the task written
// first and come at once when it ends, and one thread formatting them all held the end up.
class ChunkWriter {
 public:
  ChunkWriter(TileSink& sink, SearchControl& control, uint32_t formatters);
  // Drops the chunks not begun and waits for those being formatted or written, which end at
  // their next tile once a stop is requested: a search given up writes no more.
  ~ChunkWriter();
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;

  void Write(std::vector<uint8_t> chunk);
  // The bytes of the chunks given and not written yet.
  size_t QueuedBytes() const { return queuedBytes.load(std::memory_order_relaxed); }
  // Throws what writing a chunk threw, if it did.
  void ThrowFailure();
  // Waits until every chunk given is written, then throws as ThrowFailure.
  void Finish();

 private:
  struct Entry {
    std::vector<uint8_t> chunk;
    bool claimed = false;  // a thread formats or writes it
    std::optional<TileBatch> text;  // formatted, to be written
  };

  void RunWriting();
  void RunFormatting();
  // Hands the front entry to the sink, formatting it first if no formatter took it.
  void WriteFront(std::unique_lock<std::mutex>& lock);
  TileBatch Format(const std::vector<uint8_t>& chunk) const;
  // With the mutex held: keeps the first failure and ends every thread.
  void Fail();

  TileSink& sink;
  TileTextSink* const textSink;
  SearchControl& control;
  // Formatters take chunks this far from the front at most, which bounds the text held: one
  // each, and one formatted that waits to be written.
  const size_t formatAhead;
  std::mutex mutex;
  std::condition_variable changed;
  // A deque: a formatter keeps its claimed entry's address across pushes and pops.
  std::deque<Entry> queue;
  std::atomic<size_t> queuedBytes{0};
  bool writing = false;
  bool ending = false;
  std::exception_ptr failure;
  // Last, so that they end before what they use goes.
  std::vector<std::jthread> formatting;
  std::jthread thread;
};
