/*
 * Trims blanks around a text, hands the rest to ScanNumber and accepts the result only when the
 * scan used up the whole of it. A fault can then be put into words with the range of the same
 * rule.
 */
#include "support/NumberParse.h"

namespace {

const char* const kBlanks = " \t\n\v\f\r";

// "-1 to 4294967295", or "0 to ..." when no negative text is accepted.
std::string RangeText(const NumberRule& rule) {
  std::string text;
  if (rule.negativeMax != 0) text += '-';
  text += std::to_string(rule.negativeMax);
  text += " to ";
  text += std::to_string(rule.max);
  return text;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text, const NumberRule& rule) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {0, NumberFault::kEmpty};
  const size_t last = text.find_last_not_of(kBlanks);
  const char* p = text.data() + first;
  const char* end = text.data() + last + 1;
  ParsedNumber result;
  result.fault = ScanNumber(p, end, rule, result.value);
  // ScanNumber leaves p just past the last digit, so for 12x it stops at the x and the value 12 is
  // thrown away.
  if (result.Ok() && p != end) result = {0, NumberFault::kNotANumber};
  return result;
}

std::string DescribeNumberFault(NumberFault fault, const NumberRule& rule) {
  switch (fault) {
    case NumberFault::kNone:
      return "a number";
    case NumberFault::kEmpty:
      return "empty";
    case NumberFault::kNotANumber:
      return "not a whole number";
    case NumberFault::kOutOfRange:
      return "out of range (" + RangeText(rule) + ")";
  }
  return "not a whole number";
}
