/*
 * Gives callers one FILE* for plain files, gzip files and standard input. Data passes through zlib
 * behind fopencookie callbacks: gzip data from a regular file is inflated by an InflateAhead
 * object, the rest by zlib as the caller reads. Closing the FILE* closes the zlib stream beneath
 * it. The other functions judge file names and estimate the size of the text.
 */
#include "db/CompressedInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <memory>
#include <system_error>

#include "db/InflateAhead.h"

namespace {

const std::string kGzipSuffix = ".gz";

ssize_t ReadDirect(void* cookie, char* buffer, size_t size) {
  return ReadGzip(static_cast<gzFile>(cookie), buffer, size);
}

// gzclose also reports a stream that ended in the middle of its compressed data, so fclose can
// fail after a cut file.
int CloseGzip(void* cookie) { return gzclose(static_cast<gzFile>(cookie)) == Z_OK ? 0 : EOF; }

ssize_t ReadAhead(void* cookie, char* buffer, size_t size) {
  return static_cast<InflateAhead*>(cookie)->Read(buffer, size);
}

int CloseAhead(void* cookie) {
  // Takes back the ownership that OpenForReading released, so the object is deleted after Close.
  std::unique_ptr<InflateAhead> ahead(static_cast<InflateAhead*>(cookie));
  return ahead->Close() ? 0 : EOF;
}

// Null, the stream left as it was, when no thread can be had: it is then inflated as it is
// read.
std::unique_ptr<InflateAhead> StartInflating(gzFile stream) {
  try {
    return std::make_unique<InflateAhead>(stream);
  } catch (const std::system_error&) {
    return nullptr;
  }
}

bool IsRegularFile(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool IsGzipName(const std::string& name) {
  // The name must be longer than the suffix, so ".gz" alone is left whole and does not become an
  // empty name.
  return name.size() > kGzipSuffix.size() &&
         name.compare(name.size() - kGzipSuffix.size(), kGzipSuffix.size(), kGzipSuffix) == 0;
}

std::string WithoutGzipSuffix(const std::string& name) {
  return IsGzipName(name) ? name.substr(0, name.size() - kGzipSuffix.size()) : name;
}

uint64_t ExpectedTextSize(const std::string& path) {
  if (IsStandardInput(path)) return 0;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  unsigned char magic[2] = {0, 0};
  unsigned char trailer[4] = {0, 0, 0, 0};
  const off_t size = lseek(fd, 0, SEEK_END);
  // A gzip member has at least a 10-byte header and an 8-byte trailer, whose last 4 bytes hold the
  // size.
  const bool gzip = size >= 18 && pread(fd, magic, 2, 0) == 2 && magic[0] == 0x1f &&
                    magic[1] == 0x8b && pread(fd, trailer, 4, size - 4) == 4;
  close(fd);
  if (size < 0) return 0;
  if (!gzip) return static_cast<uint64_t>(size);
  // The size is little-endian: 00 10 00 00 gives 4096.
  return uint64_t{trailer[0]} | uint64_t{trailer[1]} << 8 | uint64_t{trailer[2]} << 16 |
         uint64_t{trailer[3]} << 24;
}

bool IsStandardInput(const std::string& path) { return path == "-" || path == "/dev/stdin"; }

FILE* OpenForReading(const std::string& path) {
  // Standard input stays open for the caller: the stream closes a copy of it.
  const int fd = IsStandardInput(path) ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY);
  if (fd < 0) return nullptr;
  // zlib passes data without the gzip magic bytes through unchanged.
  gzFile stream = gzdopen(fd, "rb");
  if (stream == nullptr) {
    close(fd);
    return nullptr;
  }
  gzbuffer(stream, 1 << 17);
  // gzdirect makes zlib look at the first bytes, so the choice rests on content and not on the
  // name.
  if (gzdirect(stream) == 0 && IsRegularFile(fd)) {
    if (std::unique_ptr<InflateAhead> ahead = StartInflating(stream)) {
      FILE* file = fopencookie(ahead.get(), "r", {ReadAhead, nullptr, nullptr, CloseAhead});
      // From here on CloseAhead deletes the object; if no FILE* was made, the unique_ptr still
      // does.
      if (file != nullptr) ahead.release();
      return file;
    }
  }
  const cookie_io_functions_t functions = {ReadDirect, nullptr, nullptr, CloseGzip};
  FILE* file = fopencookie(stream, "r", functions);
  if (file == nullptr) gzclose(stream);
  return file;
}
