#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "search/SearchControl.h"
#include "search/TileSink.h"

// Rank 0 writes the tile chunks on a thread of its own, in the order they are given, so that
// the thread that takes the messages answers the slots while a chunk is being written.
class ChunkWriter {
 public:
  ChunkWriter(TileSink& sink, SearchControl& control);
  // Drops the chunks not begun and waits for the one being written, which ends at its next
  // tile once a stop is requested: a search given up writes no more.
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
  void Run();
  void WriteChunk(const std::vector<uint8_t>& chunk);

  TileSink& sink;
  SearchControl& control;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::vector<uint8_t>> queue;
  std::atomic<size_t> queuedBytes{0};
  bool writing = false;
  bool ending = false;
  std::exception_ptr failure;
  std::jthread thread;  // last, so that it ends before what it uses goes
};
