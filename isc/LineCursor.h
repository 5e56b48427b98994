#pragma once
#include <cstdint>

// Walks a NUL-terminated text line: numbers and skips that never run past the line's end.
class LineCursor {
 public:
  explicit LineCursor(const char* line) : position(line) {}

  // Leading white space, an optional sign and decimal digits, taken modulo 2^32 (so a
  // negative number written for a large unsigned value reads back as that value).
  // False, without moving, when no digit follows.
  bool ReadUint32(uint32_t& value);
  // Skips `count` characters; false when the line ends first.
  bool Skip(uint32_t count);
  // Moves just past the next `c`; false when the line has none.
  bool SkipPast(char c);

 private:
  const char* position;
};
