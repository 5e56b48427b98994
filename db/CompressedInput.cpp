#include "db/CompressedInput.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>

namespace {

const std::string kGzipSuffix = ".gz";

ssize_t ReadGzip(void* cookie, char* buffer, size_t size) {
  const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  gzFile file = static_cast<gzFile>(cookie);
  const int got = gzread(file, buffer, chunk);
  if (got != 0) return got < 0 ? -1 : got;
  // zlib ends a cut-off stream like a complete one and only keeps the error.
  int error = Z_OK;
  gzerror(file, &error);
  return error == Z_OK ? 0 : -1;
}

int CloseGzip(void* cookie) { return gzclose(static_cast<gzFile>(cookie)) == Z_OK ? 0 : EOF; }

}  // namespace

bool IsGzipName(const std::string& name) {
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
  const bool gzip = size >= 18 && pread(fd, magic, 2, 0) == 2 && magic[0] == 0x1f &&
                    magic[1] == 0x8b && pread(fd, trailer, 4, size - 4) == 4;
  close(fd);
  if (size < 0) return 0;
  if (!gzip) return static_cast<uint64_t>(size);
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
  const cookie_io_functions_t functions = {ReadGzip, nullptr, nullptr, CloseGzip};
  FILE* file = fopencookie(stream, "r", functions);
  if (file == nullptr) gzclose(stream);
  return file;
}
