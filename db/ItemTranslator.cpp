#include "db/ItemTranslator.h"

#include <algorithm>
#include <charconv>

#include "support/ArrayUtils.h"
#include "support/TextSplit.h"

namespace {

uint32_t* CopyOf(const uint32_t* values, uint32_t count) {
  uint32_t* copy = new uint32_t[count];
  std::copy_n(values, count, copy);
  return copy;
}

// Exact match in an ascending key array; false when absent.
bool Lookup(const uint32_t* keys, const uint32_t* paired, uint32_t count, uint32_t key,
            uint32_t& value) {
  const uint32_t* found = std::lower_bound(keys, keys + count, key);
  if (found == keys + count || *found != key) return false;
  value = paired[found - keys];
  return true;
}

void AppendSigned(std::string& text, uint32_t value) {
  char digits[12];
  auto result = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(value));
  text.append(digits, result.ptr);
}

}  // namespace

ItemTranslator::ItemTranslator(const uint32_t* a, const uint32_t* b, uint32_t count)
    : count(count),
      valuesA(CopyOf(a, count)),
      valuesB(CopyOf(b, count)),
      bOfA(CopyOf(b, count)),
      aOfB(CopyOf(a, count)) {
  if (count > 1) {
    const int32_t last = static_cast<int32_t>(count - 1);
    ArrayUtils::QSortAscWithCarry(valuesA, 0, last, bOfA);
    ArrayUtils::QSortAscWithCarry(valuesB, 0, last, aOfB);
  }
}

ItemTranslator::ItemTranslator(const std::string& text, uint32_t count) {
  uint32_t numTuples = 0;
  uint32_t numFields = 0;
  uint32_t** fields = ParseTuples(text, numTuples, numFields, ":", " ", "\n ");
  // Keep only the pairs the text really holds, so a short or malformed line cannot make the
  // lookups read past the parsed arrays.
  this->count = numFields >= 2 ? std::min(count, numTuples) : 0;
  valuesB = CopyOf(numFields >= 2 ? fields[0] : nullptr, this->count);
  aOfB = CopyOf(numFields >= 2 ? fields[1] : nullptr, this->count);
  for (uint32_t f = 0; f < numFields; ++f) delete[] fields[f];
  delete[] fields;
  valuesA = CopyOf(aOfB, this->count);
  bOfA = CopyOf(valuesB, this->count);
  if (this->count > 1) {
    ArrayUtils::QSortAscWithCarry(valuesA, 0, static_cast<int32_t>(this->count - 1), bOfA);
  }
}

ItemTranslator::ItemTranslator(const ItemTranslator& other)
    : ItemCodeTranslator(other),
      count(other.count),
      valuesA(CopyOf(other.valuesA, other.count)),
      valuesB(CopyOf(other.valuesB, other.count)),
      bOfA(CopyOf(other.bOfA, other.count)),
      aOfB(CopyOf(other.aOfB, other.count)),
      words(other.words) {}

ItemTranslator::~ItemTranslator() {
  delete[] valuesA;
  delete[] valuesB;
  delete[] bOfA;
  delete[] aOfB;
}

uint32_t ItemTranslator::TranslateAtoB(uint32_t a) const {
  uint32_t b = 0;
  if (!Lookup(valuesA, bOfA, count, a, b)) {
    throw std::string("ItemTranslator::TranslateAtoB - Unknown value in language A");
  }
  return b;
}

uint32_t ItemTranslator::TranslateBtoA(uint32_t b) const {
  uint32_t a = 0;
  if (!Lookup(valuesB, aOfB, count, b, a)) {
    throw std::string("ItemTranslator::TranslateBtoA - Unknown value in language B");
  }
  return a;
}

std::string ItemTranslator::ToPairString() const {
  std::string text;
  // Each pair: two numbers of at most the digits of `count`, a colon and a blank.
  const size_t digits = std::to_string(count).size();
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
