#include "db/CompressedInput.h"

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

// The readers only rewind; zlib seeks forward in the decompressed data, or starts over.
int SeekGzip(void* cookie, off64_t* offset, int whence) {
  const z_off_t position = gzseek(static_cast<gzFile>(cookie), *offset, whence);
  if (position < 0) return -1;
  *offset = position;
  return 0;
}

int CloseGzip(void* cookie) { return gzclose(static_cast<gzFile>(cookie)) == Z_OK ? 0 : EOF; }

FILE* OpenGzip(const std::string& path) {
  gzFile compressed = gzopen(path.c_str(), "rb");
  if (compressed == nullptr) return nullptr;
  gzbuffer(compressed, 1 << 17);
  const cookie_io_functions_t functions = {ReadGzip, nullptr, SeekGzip, CloseGzip};
  FILE* file = fopencookie(compressed, "r", functions);
  if (file == nullptr) gzclose(compressed);
  return file;
}

}  // namespace

bool IsGzipName(const std::string& name) {
  return name.size() > kGzipSuffix.size() &&
         name.compare(name.size() - kGzipSuffix.size(), kGzipSuffix.size(), kGzipSuffix) == 0;
}

std::string WithoutGzipSuffix(const std::string& name) {
  return IsGzipName(name) ? name.substr(0, name.size() - kGzipSuffix.size()) : name;
}

FILE* OpenForReading(const std::string& path) {
  return IsGzipName(path) ? OpenGzip(path) : std::fopen(path.c_str(), "r");
}
