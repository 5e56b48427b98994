/*
 * Decompresses a gzip stream on a worker thread into two blocks used in turn, while the reader
 * copies out of one already filled. Inflate fills a block without the lock and then raises
 * `ready`; Read lowers it once a block is used up, and both wait on that count. Stop joins the
 * worker before the stream is closed, because the worker reads the stream without holding the
 * mutex.
 */
#include "db/InflateAhead.h"

#include <algorithm>
#include <climits>
#include <cstring>

ssize_t ReadGzip(gzFile stream, char* buffer, size_t size) {
  const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  const int got = gzread(stream, buffer, chunk);
  if (got != 0) return got < 0 ? -1 : got;
  // zlib ends a cut-off stream like a complete one and only keeps the error.
  int error = Z_OK;
  gzerror(stream, &error);
  return error == Z_OK ? 0 : -1;
}

InflateAhead::InflateAhead(gzFile stream) : stream(stream), worker([this] { Inflate(); }) {}

InflateAhead::~InflateAhead() {
  Stop();
  if (stream != nullptr) gzclose(stream);
}

bool InflateAhead::Close() {
  Stop();
  const bool closed = gzclose(stream) == Z_OK;
  stream = nullptr;
  return closed;
}

ssize_t InflateAhead::Read(char* buffer, size_t size) {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [&] { return ready > 0; });
  lock.unlock();
  // Copying needs no lock: the worker does not refill this block until the decrement of `ready`
  // below has given it back.
  const Block& block = blocks[next];
  // Only the last block is still held once taken whole.
  if (taken == block.size) return block.failed ? -1 : 0;
  const size_t given = std::min(size, block.size - taken);
  std::memcpy(buffer, block.bytes.data() + taken, given);
  taken += given;
  if (taken == block.size && !block.last) {
    taken = 0;
    next ^= 1;
    lock.lock();
    --ready;
    lock.unlock();
    changed.notify_all();
  }
  return static_cast<ssize_t>(given);
}

void InflateAhead::Inflate() {
  for (int filling = 0;; filling ^= 1) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return stopping || ready < 2; });
      if (stopping) return;
    }
    Block& block = blocks[filling];
    block.size = 0;
    while (block.size < kBlockBytes && !block.last) {
      const ssize_t got =
          ReadGzip(stream, block.bytes.data() + block.size, kBlockBytes - block.size);
      block.last = got <= 0;
      block.failed = got < 0;
      if (got > 0) block.size += static_cast<size_t>(got);
    }
    {
      const std::lock_guard<std::mutex> lock(mutex);
      ++ready;
    }
    changed.notify_all();
    if (block.last) return;
  }
}

void InflateAhead::Stop() {
  if (!worker.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    // Set under the mutex, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping = true;
  }
  changed.notify_all();
  worker.join();
}
