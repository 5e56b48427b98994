#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// Bytes set aside on disk until their turn comes, for tiles that do not fit in memory. The
// file is created on the first write, in TMPDIR (else /tmp), and has no name from the start,
// so it goes with its descriptor on every path: an error, a stop, a crash. Writes may come
// from several threads at once; each read frees the disk space of what it read.
class SpillFile {
 public:
  // Where a write put its bytes.
  struct Extent {
    uint64_t offset = 0;
    size_t size = 0;
  };

  SpillFile();
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Throws (a text naming the folder and the system's reason) when the file cannot be
  // created or the bytes cannot all be written, as on a full disk.
  Extent Write(std::span<const uint8_t> bytes);
  // Throws when the bytes cannot all be read back.
  std::vector<uint8_t> Read(Extent extent);

 private:
  int Descriptor();
  [[noreturn]] void Fail(const std::string& what, int error) const;

  const std::string directory;
  // Not std::call_once: a call that throws leaves other callers hanging in some C libraries.
  std::mutex opening;
  int fd = -1;
  std::atomic<uint64_t> end{0};
};
