/*
 * Splits text into tokens and returns them as new arrays of numbers, strings or tuple fields. The
 * three public splitters share one path: the tokens are counted, cut at the separators and
 * trimmed, and numbers are then parsed strictly. Results are built in vectors first and copied
 * into raw arrays last.
 */
#include "support/TextSplit.h"

#include <algorithm>
#include <vector>

#include "support/NumberParse.h"

namespace {

// The tokens CountTokens counts: a trailing separator closes the last token, it does not
// open an empty one.
std::vector<std::string> Tokens(const std::string& text, const std::string& separators,
                                const std::string& trimChars) {
  // The count drives the loop, so cutting must agree with CountTokens. For "7,8," it is 2: the
  // tokens start at 0 and 2, and the loop ends before the start passes the end of the text.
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

// A token as the file writers print a 32-bit value with "%d"; anything else throws.
uint32_t ToUint(const std::string& token) {
  const ParsedNumber number = ParseNumber(token, number_rules::kFile32);
  if (!number.Ok())
    throw "TextSplit - Invalid number '" + token + "': " +
        DescribeNumberFault(number.fault, number_rules::kFile32) + ".";
  return static_cast<uint32_t>(number.value);
}

// For no values this is still a zero-length array, which the caller must delete[] like any other.
uint32_t* NewArray(const std::vector<uint32_t>& values) {
  uint32_t* array = new uint32_t[values.size()];
  std::copy(values.begin(), values.end(), array);
  return array;
}

}  // namespace

uint32_t CountTokens(const std::string& text, const std::string& separators) {
  if (text.empty()) return 0;
  uint32_t count = 1;
  // Stops before the last character, so a separator there adds nothing: "7,8," counts 2.
  // Neighbouring separators are not merged: "7,,8" counts 3, the middle token being empty.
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
    // Text made up wholly of trimmed characters has nothing to keep.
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
  // Every token is converted before `count` is set or an array made, so a throw leaves the
  // caller's count as it was.
  std::vector<uint32_t> values;
  for (const std::string& token : Tokens(text, separators, trimChars))
    values.push_back(ToUint(token));
  count = (uint32_t)values.size();
  return NewArray(values);
}

std::string* SplitToStrings(const std::string& text, uint32_t& count,
                            const std::string& separators, const std::string& trimChars) {
  std::vector<std::string> tokens = Tokens(text, separators, trimChars);
  count = (uint32_t)tokens.size();
  std::string* result = new std::string[count];
  for (uint32_t i = 0; i < count; i++) result[i] = std::move(tokens[i]);
  return result;
}

// Turns rows into columns: "1,2;3,4", with ',' between fields and ';' between tuples, gives 2
// tuples and 2 fields, result[0] = {1, 3} and result[1] = {2, 4}.
uint32_t** ParseTuples(const std::string& text, uint32_t& numTuples, uint32_t& numFields,
                       const std::string& fieldSeparators, const std::string& tupleSeparators,
                       const std::string& trimChars) {
  const std::vector<std::string> tuples = Tokens(text, tupleSeparators, trimChars);
  const uint32_t tupleCount = (uint32_t)tuples.size();
  // The first tuple sets the field count for all; further fields in a longer tuple are dropped
  // without being parsed.
  const uint32_t fieldCount = tupleCount == 0 ? 0 : CountTokens(tuples[0], fieldSeparators);
  // Converted before anything is allocated for the caller, so a bad number leaks nothing.
  std::vector<std::vector<uint32_t>> values(fieldCount, std::vector<uint32_t>(tupleCount, 0));
  for (uint32_t t = 0; t < tupleCount; t++) {
    const std::vector<std::string> fields = Tokens(tuples[t], fieldSeparators, trimChars);
    // A short tuple is malformed input; its missing fields read as 0 rather than garbage.
    for (uint32_t f = 0; f < fieldCount && f < fields.size(); f++) values[f][t] = ToUint(fields[f]);
  }
  numTuples = tupleCount;
  numFields = fieldCount;
  uint32_t** result = new uint32_t*[numFields];
  for (uint32_t f = 0; f < numFields; f++) result[f] = NewArray(values[f]);
  return result;
}
