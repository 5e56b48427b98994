#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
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
// one process's workers format the tiles they find. Most chunks wait for the task written
// first and come at once when it ends: the formatters format such chunks while they wait
// (Keep), up to a budget of text, so that the end is left mostly writing.
class ChunkWriter {
  struct Entry;

 public:
  // A chunk given before its turn; Write hands it on in its turn.
  class Kept {
   public:
    size_t Bytes() const;

   private:
    friend class ChunkWriter;
    explicit Kept(std::shared_ptr<Entry> entry) : entry(std::move(entry)) {}
    std::shared_ptr<Entry> entry;
  };

  // Formatted text waiting for its turn, at most: text takes about five times the bytes of
  // packed tiles.
  static constexpr size_t kTextAheadBytes = size_t{32} << 20;

  ChunkWriter(TileSink& sink, SearchControl& control, uint32_t formatters);
  // Drops the chunks not begun and waits for those being formatted or written, which end at
  // their next tile once a stop is requested: a search given up writes no more.
  ~ChunkWriter();
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;

  Kept Keep(std::vector<uint8_t> chunk);
  void Write(Kept chunk);
  void Write(std::vector<uint8_t> chunk) { Write(Kept(std::make_shared<Entry>(std::move(chunk)))); }
  // The bytes of the chunks given to Write and not written yet.
  size_t QueuedBytes() const { return queuedBytes.load(std::memory_order_relaxed); }
  // Throws what writing a chunk threw, if it did.
  void ThrowFailure();
  // Waits until every chunk given to Write is written, then throws as ThrowFailure.
  void Finish();

 private:
  struct Entry {
    explicit Entry(std::vector<uint8_t> chunk) : chunk(std::move(chunk)) {}
    std::vector<uint8_t> chunk;
    bool claimed = false;  // a thread formats or writes it
    std::optional<TileBatch> text;  // formatted, to be written
  };

  void RunWriting();
  void RunFormatting();
  // With the mutex held: the entry a formatter takes next, the chunks to be written next
  // first, then kept ones while the text budget lasts; null when none.
  std::shared_ptr<Entry> NextToFormat();
  // Hands the front entry to the sink, formatting it first if no formatter took it.
  void WriteFront(std::unique_lock<std::mutex>& lock);
  TileBatch Format(const std::vector<uint8_t>& chunk) const;
  // With the mutex held: keeps the first failure and ends every thread.
  void Fail();

  TileSink& sink;
  TileTextSink* const textSink;
  SearchControl& control;
  // Formatters take chunks given to Write this far from the front at most: one each, and one
  // formatted that waits to be written.
  const size_t formatAhead;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Entry>> queue;  // given to Write, in order
  std::deque<std::shared_ptr<Entry>> kept;   // given to Keep, neither claimed nor written
  std::atomic<size_t> queuedBytes{0};
  size_t textBytes = 0;  // formatted and not written
  bool writing = false;
  bool ending = false;
  std::exception_ptr failure;
  // Last, so that they end before what they use goes.
  std::vector<std::jthread> formatting;
  std::jthread thread;
};
