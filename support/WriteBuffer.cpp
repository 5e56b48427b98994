/*
 * Fills one block and hands it to the stream when full, so text longer than the block goes out in
 * pieces.
 */
#include "support/WriteBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Never smaller than one number, so a flush alone makes room for it.
WriteBuffer::WriteBuffer(FILE* stream, size_t capacity)
    : stream(stream), block(capacity > kNumberRoom ? capacity : kNumberRoom) {}

void WriteBuffer::Append(std::string_view text) {
  while (!text.empty()) {
    if (used == block.size()) Flush();
    const size_t count = std::min(text.size(), block.size() - used);
    std::memcpy(block.data() + used, text.data(), count);
    used += count;
    text.remove_prefix(count);
  }
}

void WriteBuffer::Flush() {
  if (used == 0) return;
  // Keeps the first failure's code; EIO stands in when errno is 0, so Failed() still turns true.
  if (fwrite(block.data(), 1, used, stream) != used && failureCode == 0)
    failureCode = errno != 0 ? errno : EIO;
  flushed += used;
  used = 0;
}

void WriteBuffer::Grow(size_t count) {
  Flush();
  if (block.size() < count) block.resize(count);
}
