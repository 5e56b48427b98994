/*
 * Small text helpers for writing SVG: short numbers, escaped text, hex colours and line wrapping.
 */
#include "picture/SvgText.h"

#include <cstdio>

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string s = text;
  // The fixed decimals ensure a point, so only zeros after it go: "12.5000" becomes "12.5", and
  // "100.0000" becomes "100." and then "100".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string HexColour(uint32_t red, uint32_t green, uint32_t blue) {
  char text[16];
  // Channels must be 0 to 255; a larger one would print more than two digits.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
  return text;
}

std::vector<std::string> Wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (text.size() - start > width) {
    // A space right at the limit still counts: "aa bb cc" at width 5 gives "aa bb" and "cc". A
    // longer word is left whole and overruns the width.
    size_t cut = text.rfind(' ', start + width);
    if (cut == std::string::npos || cut <= start) cut = text.find(' ', start + width);
    if (cut == std::string::npos) break;
    lines.push_back(text.substr(start, cut - start));
    start = cut + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}
