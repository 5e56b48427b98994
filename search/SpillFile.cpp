#include "search/SpillFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A file system block, or a multiple of one.
constexpr size_t kBlock = 4096;

std::string TemporaryDirectory() {
  const char* temporary = std::getenv("TMPDIR");
  return temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
}

// An unlinked file in `directory`, or -1 with errno set.
int OpenUnnamed(const std::string& directory) {
  const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Some file systems have no unnamed files: make a named one and unlink it at once.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  std::string pattern = directory + "/tiles-spill-XXXXXX";
  const int named = mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) unlink(pattern.c_str());
  return named;
}

// Repeats `step(done)`, which moves bytes from `done` on and returns how many (-1 with errno
// set on failure), until all `size` have moved; 0 then, else the error (`atEnd` where a step
// moved nothing).
template <class Step>
int MoveAll(size_t size, int atEnd, Step step) {
  size_t done = 0;
  while (done < size) {
    const ssize_t moved = step(done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) return moved < 0 ? errno : atEnd;
    done += static_cast<size_t>(moved);
  }
  return 0;
}

}  // namespace

SpillFile::SpillFile() : directory(TemporaryDirectory()) {}

SpillFile::~SpillFile() {
  if (fd >= 0) close(fd);
}

void SpillFile::Fail(const std::string& what, int error) const {
  throw "Could not " + what + ": " + std::strerror(error);
}

int SpillFile::Descriptor() {
  std::lock_guard lock(opening);
  if (fd < 0) fd = OpenUnnamed(directory);
  if (fd < 0) Fail("create a temporary file in " + directory + " for tiles set aside", errno);
  return fd;
}

SpillFile::Extent SpillFile::Write(std::span<const uint8_t> bytes) {
  const int file = Descriptor();
  // Extents start on block boundaries, so that freeing one frees all its blocks; the gaps
  // between them are holes, which take no disk space.
  const Extent extent{end.fetch_add((bytes.size() + kBlock - 1) / kBlock * kBlock), bytes.size()};
  const int error = MoveAll(bytes.size(), ENOSPC, [&](size_t done) {
    return pwrite(file, bytes.data() + done, bytes.size() - done,
                  static_cast<off_t>(extent.offset + done));
  });
  if (error != 0) Fail("write tiles set aside to a temporary file in " + directory, error);
  return extent;
}

std::vector<uint8_t> SpillFile::Read(Extent extent) {
  const int file = Descriptor();
  std::vector<uint8_t> bytes(extent.size);
  const int error = MoveAll(bytes.size(), EIO, [&](size_t done) {
    return pread(file, bytes.data() + done, bytes.size() - done,
                 static_cast<off_t>(extent.offset + done));
  });
  if (error != 0) Fail("read back tiles set aside from a temporary file in " + directory, error);
  // What was read is not needed again; where holes are not supported it stays until the end.
  fallocate(file, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(extent.offset),
            static_cast<off_t>(extent.size));
  return bytes;
}
