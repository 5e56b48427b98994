/*
 * Hands out lines as views into one buffer, whose unread bytes lie between begin and end. Next
 * searches them for a line feed and calls Fill until it finds one, the limit is passed or input
 * ends. Fill may move or reallocate the bytes, which invalidates earlier views.
 */
#include "db/TextLineReader.h"

#include <cstring>

namespace {
constexpr size_t kBlockSize = 1 << 20;
}

TextLineReader::TextLineReader(FILE* file, size_t maxLineBytes)
    : file(file), maxLineBytes(maxLineBytes), buffer(kBlockSize) {}

TextLineReader::Status TextLineReader::Next(std::string_view& line, size_t& rawBytes) {
  for (;;) {
    const char* data = buffer.data() + begin;
    size_t available = end - begin;
    const char* feed = static_cast<const char*>(std::memchr(data, '\n', available));
    // At the end of input, leftover bytes without a line feed still count as a last line.
    if (feed != nullptr || (atEof && available > 0)) {
      size_t length = feed != nullptr ? static_cast<size_t>(feed - data) : available;
      rawBytes = feed != nullptr ? length + 1 : length;
      if (rawBytes > maxLineBytes) return TooLong;
      // For "ab\r\n" the line is "ab" but rawBytes stays 4, so begin skips the whole ending.
      if (feed != nullptr && length > 0 && data[length - 1] == '\r') --length;
      line = std::string_view(data, length);
      begin += rawBytes;
      return Line;
    }
    if (atEof) return End;
    // No line end among more bytes than a line may have: the line is too long whatever follows.
    if (available > maxLineBytes) return TooLong;
    if (!Fill()) atEof = true;
  }
}

bool TextLineReader::Fill() {
  if (begin > 0) {
    std::memmove(buffer.data(), buffer.data() + begin, end - begin);
    end -= begin;
    begin = 0;
  }
  // Still full after the move means one unfinished line fills the buffer; without growth fread
  // would get zero bytes to read and look like end of input.
  if (end == buffer.size()) buffer.resize(buffer.size() * 2);
  size_t got = std::fread(buffer.data() + end, 1, buffer.size() - end, file);
  end += got;
  return got > 0;
}
