/*
 * Reads a line through a position that moves forward only; ReadUint32 and SkipPast work on a copy
 * and store it on success.
 */
#include "isc/LineCursor.h"

#include <cctype>

#include "support/NumberParse.h"

bool LineCursor::ReadUint32(uint32_t& value) {
  const char* p = position;
  while (p < end && isspace(static_cast<unsigned char>(*p))) ++p;
  uint64_t number = 0;
  const NumberFault fault = ScanNumber(p, end, number_rules::kFile32, number);
  // Set anew on each read, so Problem describes the latest number, not an earlier one.
  outOfRange = fault == NumberFault::kOutOfRange;
  if (fault != NumberFault::kNone) return false;
  value = static_cast<uint32_t>(number);
  position = p;
  return true;
}

bool LineCursor::Skip(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    // Unlike the other two, a failed Skip leaves the position at the line's end.
    if (position == end) return false;
    ++position;
  }
  return true;
}

bool LineCursor::SkipPast(char c) {
  const char* p = position;
  while (p < end && *p != c) ++p;
  if (p == end) return false;
  position = p + 1;
  return true;
}

const char* LineCursor::Problem() const {
  return outOfRange ? "Number out of range in item set line." : "Item set line cut short.";
}
