#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Pieces of SVG text.

// A coordinate or length: at most four decimals, no trailing zeros ("12", "0.5").
std::string Number(double value);
// Text with the characters markup gives a meaning to written as entities.
std::string Escaped(const std::string& text);
// "#rrggbb" of channels 0 to 255.
std::string HexColour(uint32_t red, uint32_t green, uint32_t blue);
// Splits at blanks into lines of at most `width` characters (a longer word stays whole).
std::vector<std::string> Wrapped(const std::string& text, size_t width);
