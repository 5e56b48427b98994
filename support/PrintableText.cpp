/*
 * Copies text byte by byte, replacing control characters with visible escapes.
 */
#include "support/PrintableText.h"

namespace {

const char* NamedEscape(char c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return nullptr;
  }
}

}  // namespace

std::string PrintableText(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    // As a signed char, bytes from 0x80 up would be negative and fail the range test; unsigned,
    // UTF-8 passes through unchanged.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      result += c;
    } else if (const char* named = NamedEscape(c)) {
      result += named;
    } else {
      // Two digits, high half first: 0x1b becomes \x1b.
      result += "\\x";
      result += kHex[byte >> 4];
      result += kHex[byte & 0xf];
    }
  }
  return result;
}
