#include "isc/HeaderNumbers.h"

#include <algorithm>

namespace {

const char* const kBlanks = " \t\r\n";

// Where the value of `key` starts, or npos; a key counts only as a whole word.
size_t ValueStart(std::string_view line, std::string_view key) {
  for (size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
    if (at == 0 || line[at - 1] == ' ') return at + key.size();
  }
  return std::string_view::npos;
}

}  // namespace

bool HeaderNumbersFit(std::string_view line, std::span<const HeaderNumber> numbers) {
  for (const HeaderNumber& number : numbers) {
    size_t start = ValueStart(line, number.key);
    if (start == std::string_view::npos) continue;
    // As sscanf does, blanks may come before the number.
    start = std::min(line.find_first_not_of(" \t", start), line.size());
    const std::string_view value = line.substr(start, line.find_first_of(kBlanks, start) - start);
    if (!ParseNumber(value, number.rule).Ok()) return false;
  }
  return true;
}
