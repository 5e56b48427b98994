#include "support/TextSplit.h"

#include <cctype>
#include <vector>

namespace {

// The tokens CountTokens counts: a trailing separator closes the last token, it does not
// open an empty one.
std::vector<std::string> Tokens(const std::string& text, const std::string& separators,
                                const std::string& trimChars) {
  std::vector<std::string> tokens;
  const uint32_t count = CountTokens(text, separators);
  tokens.reserve(count);
  size_t start = 0;
  for (uint32_t t = 0; t < count; t++) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string::npos) end = text.size();
    tokens.push_back(TrimChars(text.substr(start, end - start), trimChars, true, true));
    start = end + 1;
  }
  return tokens;
}

// Decimal conversion in the manner of atoi, but wrapping modulo 2^32 instead of overflowing.
uint32_t ToUint(const std::string& token) {
  size_t pos = 0;
  while (pos < token.size() && isspace((unsigned char)token[pos])) pos++;
  bool negative = false;
  if (pos < token.size() && (token[pos] == '-' || token[pos] == '+')) {
    negative = token[pos] == '-';
    pos++;
  }
  uint32_t value = 0;
  for (; pos < token.size() && token[pos] >= '0' && token[pos] <= '9'; pos++) {
    value = value * 10u + (uint32_t)(token[pos] - '0');
  }
  return negative ? 0u - value : value;
}

}  // namespace

uint32_t CountTokens(const std::string& text, const std::string& separators) {
  if (text.empty()) return 0;
  uint32_t count = 1;
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (separators.find(text[i]) != std::string::npos) count++;
  }
  return count;
}

std::string TrimChars(const std::string& text, const std::string& chars, bool front, bool back) {
  if (text.empty()) return std::string();
  size_t start = 0;
  if (front) {
    start = text.find_first_not_of(chars);
    if (start == std::string::npos) return std::string();
  }
  size_t end = text.size() - 1;
  if (back) {
    end = text.find_last_not_of(chars);
    if (end == std::string::npos) return std::string();
  }
  if (end < start) return std::string();
  return text.substr(start, end - start + 1);
}

uint32_t* SplitToUints(const std::string& text, uint32_t& count, const std::string& separators,
                       const std::string& trimChars) {
  const std::vector<std::string> tokens = Tokens(text, separators, trimChars);
  count = (uint32_t)tokens.size();
  uint32_t* result = new uint32_t[count];
  for (uint32_t i = 0; i < count; i++) result[i] = ToUint(tokens[i]);
  return result;
}

std::string* SplitToStrings(const std::string& text, uint32_t& count,
                            const std::string& separators, const std::string& trimChars) {
  std::vector<std::string> tokens = Tokens(text, separators, trimChars);
  count = (uint32_t)tokens.size();
  std::string* result = new std::string[count];
  for (uint32_t i = 0; i < count; i++) result[i] = std::move(tokens[i]);
  return result;
}

uint32_t** ParseTuples(const std::string& text, uint32_t& numTuples, uint32_t& numFields,
                       const std::string& fieldSeparators, const std::string& tupleSeparators,
                       const std::string& trimChars) {
  const std::vector<std::string> tuples = Tokens(text, tupleSeparators, trimChars);
  numTuples = (uint32_t)tuples.size();
  numFields = numTuples == 0 ? 0 : CountTokens(tuples[0], fieldSeparators);
  uint32_t** result = new uint32_t*[numFields];
  for (uint32_t f = 0; f < numFields; f++) result[f] = new uint32_t[numTuples];
  for (uint32_t t = 0; t < numTuples; t++) {
    const std::vector<std::string> fields = Tokens(tuples[t], fieldSeparators, trimChars);
    // A short tuple is malformed input; its missing fields read as 0 rather than garbage.
    for (uint32_t f = 0; f < numFields; f++) {
      result[f][t] = f < fields.size() ? ToUint(fields[f]) : 0;
    }
  }
  return result;
}
