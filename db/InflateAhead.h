#pragma once
#include <sys/types.h>
#include <zlib.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

// Reads up to `size` bytes of `stream`'s decompressed text: their count, 0 at its end, -1
// where the stream is damaged or cut.
ssize_t ReadGzip(gzFile stream, char* buffer, size_t size);

// Inflates a compressed file on a thread of its own, a block ahead of its reader, so that
// reading it takes about as long as inflating it, not as inflating and parsing one after the
// other. For regular files only: stopping waits for the block being inflated.
class InflateAhead {
 public:
  // Starts inflating `stream`, which it then owns; throws std::system_error when no thread
  // can be had.
  explicit InflateAhead(gzFile stream);
  InflateAhead(const InflateAhead&) = delete;
  InflateAhead& operator=(const InflateAhead&) = delete;
  ~InflateAhead();

  // As ReadGzip; from one thread only.
  ssize_t Read(char* buffer, size_t size);
  // Stops and closes the stream; false when zlib reports an error.
  bool Close();

 private:
  static constexpr size_t kBlockBytes = size_t{1} << 18;
  struct Block {
    std::vector<char> bytes = std::vector<char>(kBlockBytes);
    size_t size = 0;
    bool last = false;  // the text ends, or fails, after its bytes
    bool failed = false;
  };

  void Inflate();
  void Stop();

  gzFile stream;
  std::mutex mutex;
  std::condition_variable changed;
  Block blocks[2];
  int ready = 0;  // blocks inflated and not yet read through; guarded by the mutex
  bool stopping = false;
  // The reader's own: the block it reads and how much of it it has taken.
  int next = 0;
  size_t taken = 0;
  std::thread worker;
};
