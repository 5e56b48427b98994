#include "TextDiff.h"

#include <algorithm>

namespace testcommon {

namespace {

// The line of `text` that holds byte `at`, quoted so trailing blanks show.
std::string LineAround(const std::string& text, size_t at) {
  if (at >= text.size()) return "<end>";
  const size_t begin = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
  const size_t end = std::min(text.find('\n', at), text.size());
  std::string quoted = "'";
  quoted.append(text, begin, end - begin).push_back('\'');
  return quoted;
}

}  // namespace

std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const size_t common = std::min(expected.size(), actual.size());
  const size_t at =
      std::mismatch(expected.begin(), expected.begin() + common, actual.begin()).first -
      expected.begin();
  // A difference right after a newline belongs to the next line; one inside a line to that line.
  const size_t lineStart = at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;
  const size_t lineNumber = std::count(expected.begin(), expected.begin() + lineStart, '\n') + 1;
  const std::string wanted = LineAround(expected, lineStart);
  const std::string got = LineAround(actual, lineStart);
  return "line " + std::to_string(lineNumber) + ": expected " + wanted + ", got " + got +
         (wanted == got ? " (one ends without a newline)" : "");
}

}  // namespace testcommon
