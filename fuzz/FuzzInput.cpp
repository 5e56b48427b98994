/*
 * Puts a fuzzer's bytes on disk, packing them in memory first for a gzip name. The path depends on
 * process id and extension alone, so a later call with the same extension overwrites the earlier
 * input.
 */
#include "FuzzInput.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <map>

#include "support/FileHandle.h"

namespace fuzzinput {

namespace {

std::string Gzipped(std::string_view bytes) {
  // The single deflate call needs room for the whole output: compressBound allows for the zlib
  // wrapper, the 32 spare bytes for the longer gzip one.
  std::string packed(compressBound(bytes.size()) + 32, '\0');
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction would wrap for a shorter text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string ScratchFile(std::string_view bytes, const std::string& extension) {
  const std::string path =
      "/tmp/tiles-fuzz-" + std::to_string(getpid()) + "-input" + extension;
  const std::string content = EndsWith(extension, ".gz") ? Gzipped(bytes) : std::string(bytes);
  const FileHandle file(fopen(path.c_str(), "wb"));
  if (file) fwrite(content.data(), 1, content.size(), file.get());
  return path;
}

}  // namespace fuzzinput
