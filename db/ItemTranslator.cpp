/*
 * Maps item values to item codes and back through two pairs of parallel arrays, one pair ordered
 * by value and one by code, so each direction is a binary search that throws when the key is
 * absent. The array constructor copies and sorts both pairs, the text constructor sorts only the
 * value side, and OfCodes takes over arrays already in order. The string methods print the arrays
 * in their stored order.
 */
#include "db/ItemTranslator.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "support/ArrayUtils.h"
#include "support/TextSplit.h"

namespace {

// With a count of 0 `values` is not touched and may be null, as the text constructor passes it.
std::vector<uint32_t> CopyOf(const uint32_t* values, uint32_t count) {
  return count == 0 ? std::vector<uint32_t>() : std::vector<uint32_t>(values, values + count);
}

// Sorts `keys` ascending, moving `carried` along. Keys often come sorted (codes 0..n-1).
void SortWithCarry(std::vector<uint32_t>& keys, std::vector<uint32_t>& carried) {
  // An empty array counts as sorted, so the size minus one below is not taken of zero.
  if (!std::is_sorted(keys.begin(), keys.end()))
    ArrayUtils::QSortAscWithCarry(keys.data(), 0, static_cast<int32_t>(keys.size() - 1),
                                  carried.data());
}

// Exact match in an ascending key array; false when absent.
bool Lookup(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& paired, uint32_t key,
            uint32_t& value) {
  const auto found = std::lower_bound(keys.begin(), keys.end(), key);
  if (found == keys.end() || *found != key) return false;
  value = paired[found - keys.begin()];
  return true;
}

// Prints the bits as a signed number, so 4294967295 becomes "-1"; the longest text, "-2147483648",
// has 11 characters.
void AppendSigned(std::string& text, uint32_t value) {
  char digits[12];
  auto result = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(value));
  text.append(digits, result.ptr);
}

}  // namespace

ItemTranslator::ItemTranslator(const uint32_t* a, const uint32_t* b, uint32_t count)
    : count(count),
      valuesA(CopyOf(a, count)),
      bOfA(CopyOf(b, count)),
      valuesB(CopyOf(b, count)),
      aOfB(CopyOf(a, count)) {
  SortWithCarry(valuesA, bOfA);
  SortWithCarry(valuesB, aOfB);
}

std::unique_ptr<ItemTranslator> ItemTranslator::OfCodes(std::vector<uint32_t> values,
                                                        std::vector<uint32_t> codeOfValue,
                                                        std::vector<uint32_t> valueOfCode) {
  std::unique_ptr<ItemTranslator> translator(new ItemTranslator());
  translator->count = static_cast<uint32_t>(values.size());
  translator->valuesA = std::move(values);
  translator->bOfA = std::move(codeOfValue);
  translator->valuesB.resize(translator->count);
  // Codes are 0..n-1, so each code is its own index and `valueOfCode` is already in code order.
  for (uint32_t b = 0; b < translator->count; ++b) translator->valuesB[b] = b;
  translator->aOfB = std::move(valueOfCode);
  return translator;
}

ItemTranslator::ItemTranslator(const std::string& text, uint32_t count) {
  uint32_t numTuples = 0;
  uint32_t numFields = 0;
  uint32_t** fields = ParseTuples(text, numTuples, numFields, ":", " ", "\n ");
  // Keep only the pairs the text really holds, so a short or malformed line cannot make the
  // lookups read past the parsed arrays.
  this->count = numFields >= 2 ? std::min(count, numTuples) : 0;
  // The codes are kept in the order of the text, not sorted: the binary search in TranslateBtoA
  // relies on the line listing them ascending.
  valuesB = CopyOf(numFields >= 2 ? fields[0] : nullptr, this->count);
  aOfB = CopyOf(numFields >= 2 ? fields[1] : nullptr, this->count);
  for (uint32_t f = 0; f < numFields; ++f) delete[] fields[f];
  delete[] fields;
  valuesA = aOfB;
  bOfA = valuesB;
  SortWithCarry(valuesA, bOfA);
}

uint32_t ItemTranslator::TranslateAtoB(uint32_t a) const {
  uint32_t b = 0;
  if (!Lookup(valuesA, bOfA, a, b)) {
    throw std::string("ItemTranslator::TranslateAtoB - Unknown value in language A");
  }
  return b;
}

uint32_t ItemTranslator::TranslateBtoA(uint32_t b) const {
  uint32_t a = 0;
  if (!Lookup(valuesB, aOfB, b, a)) {
    throw std::string("ItemTranslator::TranslateBtoA - Unknown value in language B");
  }
  return a;
}

std::string ItemTranslator::ToPairString() const {
  std::string text;
  // Each pair: two numbers of at most the digits of `count`, a colon and a blank.
  const size_t digits = std::to_string(count).size();
  // For a count of 100 this is 8 bytes a pair, 800 in all; longer item values just make the string
  // grow.
  text.reserve(count * (2 * digits + 2));
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    AppendSigned(text, valuesB[i]);
    text += ':';
    AppendSigned(text, aOfB[i]);
  }
  return text;
}

std::string ItemTranslator::ToAString() const {
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    AppendSigned(text, valuesA[i]);
  }
  return text;
}
