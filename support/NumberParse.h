#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The one way this project reads a decimal number from text: whole tokens only, range
// checked, never wrapping silently. Readers scan numbers inside a line with ScanNumber;
// settings and options take a whole text with ParseNumber.

// Which texts a caller accepts: decimal digits, an optional sign, bounded magnitude.
struct NumberRule {
  uint64_t max;          // largest value written without '-'
  uint64_t negativeMax;  // largest magnitude after '-' (0: none); "-n" stands for max + 1 - n
  bool plusSign;         // whether a leading '+' is accepted
};

namespace number_rules {
// 32-bit fields of native and collection files: the writers print them with "%d", so a
// value of 2^31 or more appears as its negative two's complement.
inline constexpr NumberRule kFile32{UINT32_MAX, uint64_t{1} << 31, false};
// 64-bit fields of native files, printed as signed 64-bit numbers.
inline constexpr NumberRule kFile64{UINT64_MAX, uint64_t{1} << 63, false};
// Plain digits, as FIMI files hold them.
inline constexpr NumberRule kDigits32{UINT32_MAX, 0, false};
inline constexpr NumberRule kDigits64{UINT64_MAX, 0, false};
// 32-bit settings: "-1" is the largest value, as stored configurations say "no limit".
inline constexpr NumberRule kSetting32{UINT32_MAX, 1, true};
}  // namespace number_rules

enum class NumberFault { kNone, kEmpty, kNotANumber, kOutOfRange };

namespace number_scan {
// Eight text bytes as one little-endian word, the first byte lowest: how many of them, from
// the first, are digits. A carry from a byte above '9' only reaches bytes after it.
inline uint32_t LeadingDigits(uint64_t chunk) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kZeros = 0x3030303030303030ull;
  const uint64_t notDigit =
      ((chunk & kHigh) ^ kZeros) | (((chunk + 0x0606060606060606ull) & kHigh) ^ kZeros);
  return notDigit == 0 ? 8 : static_cast<uint32_t>(std::countr_zero(notDigit)) / 8;
}
// The value of the first `digits` (0 to 7) bytes of `chunk`, all digits.
inline uint64_t ValueOfDigits(uint64_t chunk, uint32_t digits) {
  if (digits == 0) return 0;
  // The digits move to the top bytes; the zero bytes below them read as leading zeros. Then
  // neighbouring digits, pairs and quads combine: v * (10 * 2^8 + 1) >> 8 and so on.
  uint64_t v = (chunk & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - digits));
  v = ((v * 2561) >> 8) & 0x00FF00FF00FF00FFull;
  v = ((v * 6553601) >> 16) & 0x0000FFFF0000FFFFull;
  return (v * 42949672960001ull) >> 32;
}
// The value of the first `digits` (1 to 4) bytes of `bytes`, read as little-endian, all digits:
// as above, in half the word.
inline uint32_t ValueOfShortDigits(uint32_t bytes, uint32_t digits) {
  const uint32_t v = (bytes & 0x0F0F0F0Fu) << (8 * (4 - digits));
  const uint64_t pairs = ((uint64_t{v} * 2561) >> 8) & 0x00FF00FFu;
  return static_cast<uint32_t>(((pairs * 6553601) >> 16) & 0xFFFFu);
}
}  // namespace number_scan

// Reads the number that starts exactly at `p`: [sign] digits, stopping at the first other
// character (what follows is the caller's to check). On success `p` is past the last digit;
// on a fault it does not move.
inline NumberFault ScanNumber(const char*& p, const char* end, const NumberRule& rule,
                              uint64_t& value) {
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (negative || (q < end && *q == '+' && rule.plusSign)) ++q;
  if (q == end || *q < '0' || *q > '9') return NumberFault::kNotANumber;
  // Readers call this for every item of a dense file: a run of up to 7 digits with 8 bytes
  // at hand is read in one go, longer ones one digit at a time, with the exact overflow test
  // only for magnitudes near 2^64.
  constexpr uint64_t kAnyDigitFits = (UINT64_MAX - 9) / 10;
  uint64_t magnitude = 0;
  bool overflow = false;
  uint32_t shortRun = 8;
  if (std::endian::native == std::endian::little && end - q >= 8) {
    uint64_t chunk;
    std::memcpy(&chunk, q, 8);
    shortRun = number_scan::LeadingDigits(chunk);
    if (shortRun < 8) {
      magnitude = number_scan::ValueOfDigits(chunk, shortRun);
      q += shortRun;
    }
  }
  for (; shortRun == 8 && q < end && *q >= '0' && *q <= '9'; ++q) {
    const uint64_t digit = static_cast<uint64_t>(*q - '0');
    if (magnitude > kAnyDigitFits && magnitude > (UINT64_MAX - digit) / 10) overflow = true;
    magnitude = magnitude * 10 + digit;
  }
  if (overflow || magnitude > (negative ? rule.negativeMax : rule.max))
    return NumberFault::kOutOfRange;
  value = negative && magnitude != 0 ? rule.max - (magnitude - 1) : magnitude;
  p = q;
  return NumberFault::kNone;
}

struct ParsedNumber {
  uint64_t value = 0;
  NumberFault fault = NumberFault::kNone;
  bool Ok() const { return fault == NumberFault::kNone; }
};

// The whole text as one number; blanks and line ends around it are allowed, anything else
// is a fault, and so is a text with no number at all.
ParsedNumber ParseNumber(std::string_view text, const NumberRule& rule);

// Why a text is refused, for error lines: "not a whole number", "out of range (0 to 255)".
std::string DescribeNumberFault(NumberFault fault, const NumberRule& rule);
