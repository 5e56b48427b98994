#pragma once
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "support/UnsetVector.h"

// Text gathered in memory and handed to a stream in large blocks, with numbers formatted by
// hand: writing hundreds of megabytes of pattern lines must not cost a formatted print per
// number. Errors show up in the stream's error flag, as with any buffered write.
class WriteBuffer {
 public:
  explicit WriteBuffer(FILE* stream, size_t capacity = size_t{1} << 20);
  WriteBuffer(const WriteBuffer&) = delete;
  WriteBuffer& operator=(const WriteBuffer&) = delete;

  void Append(char c) {
    if (used == block.size()) Flush();
    block[used++] = c;
  }
  void Append(std::string_view text);
  // Any integer type, in decimal.
  template <typename Integer>
  void AppendNumber(Integer value) {
    MakeRoom(kNumberRoom);
    used = static_cast<size_t>(PutNumber(block.data() + used, value) - block.data());
  }

  // Room for `count` characters written by the caller, which ends with Advance; for the hot
  // loops that format whole lines at once.
  char* Reserve(size_t count) {
    if (block.size() - used < count) Grow(count);
    return block.data() + used;
  }
  void Advance(const char* end) { used = static_cast<size_t>(end - block.data()); }
  // Writes `value` in decimal at `at` and returns the end.
  template <typename Integer>
  static char* PutNumber(char* at, Integer value) {
    return std::to_chars(at, at + kNumberRoom, value).ptr;
  }

  // Hands everything gathered to the stream (not flushing the stream itself).
  void Flush();
  // True once a block could not be handed over; a writer stops there instead of formatting
  // the rest of a run for nothing. FailureCode() is the errno of that failure.
  bool Failed() const { return failureCode != 0; }
  int FailureCode() const { return failureCode; }
  // The stream offset the next appended character will land at.
  uint64_t Position() const { return flushed + used; }

 private:
  // Room for the longest number, signed 64-bit with its sign.
  static constexpr size_t kNumberRoom = 20;
  void MakeRoom(size_t count) {
    if (block.size() - used < count) Flush();
  }
  // Flushes, and enlarges the block for a request it cannot hold.
  void Grow(size_t count);

  FILE* stream;
  // Unset until written: a short file touches only the pages it fills.
  UnsetVector<char> block;
  size_t used = 0;
  uint64_t flushed = 0;
  int failureCode = 0;
};
