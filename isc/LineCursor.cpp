#include "isc/LineCursor.h"

#include <cctype>

bool LineCursor::ReadUint32(uint32_t& value) {
  const char* p = position;
  while (*p != '\0' && isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (!isdigit(static_cast<unsigned char>(*p))) return false;
  uint32_t result = 0;
  while (isdigit(static_cast<unsigned char>(*p))) result = result * 10 + static_cast<uint32_t>(*p++ - '0');
  value = negative ? 0u - result : result;
  position = p;
  return true;
}

bool LineCursor::Skip(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (*position == '\0') return false;
    ++position;
  }
  return true;
}

bool LineCursor::SkipPast(char c) {
  const char* p = position;
  while (*p != '\0' && *p != c) ++p;
  if (*p == '\0') return false;
  position = p + 1;
  return true;
}
