#pragma once
#include <cstdint>
#include <cstring>

// Walks a NUL-terminated item set line: numbers and skips that never run past the line's end.
class LineCursor {
 public:
  explicit LineCursor(const char* line) : position(line), end(line + std::strlen(line)) {}

  // Leading white space, then a number as the writers print it with "%d" (a negative number
  // stands for the unsigned value of the same 32 bits). False, without moving, when no
  // number follows or it does not fit.
  bool ReadUint32(uint32_t& value);
  // Skips `count` characters; false when the line ends first.
  bool Skip(uint32_t count);
  // Moves just past the next `c`; false when the line has none.
  bool SkipPast(char c);
  // Why a line whose reading failed is refused.
  const char* Problem() const;

 private:
  const char* position;
  const char* end;
  bool outOfRange = false;
};
