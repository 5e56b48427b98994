/*
 * Stores a set of items as one bit per alphabet item and combines sets a 32-bit word at a time.
 * Operations on two sets fetch the other set's words through WordsOf and walk both arrays in step,
 * so both must have the same layout. length caches the number of set bits, and whatever changes
 * the bitmap has to update it, since GetLength, GetValue and GetValues depend on it. Bits past the
 * alphabet in the last word must stay 0, or they would be counted and listed as items.
 */
#include "itemstructs/BAI32ItemSet.h"

#include <algorithm>
#include <vector>

#include "itemstructs/BitmapIterator.h"
#include "itemstructs/BitmapWords.h"

// bitmap is initialised first and therefore sized from the parameter. An alphabet of 70 takes 3
// words, item 69 is bit 5 of word 2, and the 26 bits after it stay clear.
BAI32ItemSet::BAI32ItemSet(const uint32_t* values, uint32_t numValues, uint32_t alphabetLength,
                           uint32_t usageCount, uint32_t support, uint32_t numOccurrences,
                           uint32_t* occurrences)
    : bitmap(std::make_unique<uint32_t[]>(NumWordsFor(alphabetLength))),
      alphabetLength(alphabetLength),
      numWords(NumWordsFor(alphabetLength)) {
  // Adopt first, so a value outside the alphabet releases the occurrences with the set.
  InitCounters(usageCount, support, numOccurrences, occurrences);
  for (uint32_t i = 0; i < numValues; ++i) {
    if (values[i] >= alphabetLength) {
      throw std::string(
          "BAI32ItemSet::BAI32ItemSet - Encountered item does not fall within provided alphabet "
          "length");
    }
    AddItemToSet(values[i]);
  }
}

BAI32ItemSet::BAI32ItemSet(const BAI32ItemSet& other)
    : ItemSet(other),
      bitmap(std::make_unique_for_overwrite<uint32_t[]>(other.numWords)),
      alphabetLength(other.alphabetLength),
      numWords(other.numWords),
      length(other.length) {
  std::copy_n(other.bitmap.get(), numWords, bitmap.get());
}

BAI32ItemSet* BAI32ItemSet::Clone() const { return new BAI32ItemSet(*this); }

ItemSetType BAI32ItemSet::GetType() const { return ItemSetTypeBAI32; }

uint32_t BAI32ItemSet::GetLength() const { return length; }

uint32_t BAI32ItemSet::MemUsage() const { return 4 * numWords + 96; }

// The bitmap is always in item order.
void BAI32ItemSet::Sort() {}

// The cast is not checked: other must be a BAI32ItemSet with at least numWords words, as callers
// read that many.
const uint32_t* BAI32ItemSet::WordsOf(const ItemSet* other) {
  return static_cast<const BAI32ItemSet*>(other)->bitmap.get();
}

// count is stored as given, so it must equal the number of set bits in words, and bits past the
// alphabet must already be clear.
void BAI32ItemSet::SetBitmap(const uint32_t* words, uint32_t count) {
  std::copy_n(words, numWords, bitmap.get());
  length = count;
}

void BAI32ItemSet::AddItemToSet(uint32_t item) {
  // Writing past the alphabet would leave the bitmap or corrupt its last word's padding.
  if (item >= alphabetLength) throw std::string("BAI32ItemSet::AddItemToSet - Does not fit.");
  length += bitmapwords::SetBit<LowBitFirst>(bitmap.get(), item);
}

void BAI32ItemSet::RemoveItemFromSet(uint32_t item) {
  // Unlike in AddItemToSet, an item outside the alphabet is ignored, as it cannot be in the set.
  if (item >= alphabetLength) return;
  length -= bitmapwords::ClearBit<LowBitFirst>(bitmap.get(), item);
}

bool BAI32ItemSet::IsItemInSet(uint32_t item) const {
  return item < alphabetLength && bitmapwords::HasBit<LowBitFirst>(bitmap.get(), item);
}

// Bits beyond the alphabet stay clear, so a larger n fills the whole alphabet.
void BAI32ItemSet::FillHerUp(uint32_t n) {
  length = std::min(n, alphabetLength);
  bitmapwords::Fill<LowBitFirst>(bitmap.get(), numWords, length);
}

void BAI32ItemSet::Clear() {
  std::fill_n(bitmap.get(), numWords, 0u);
  length = 0;
}

// Only the items are compared, not the support or other counters.
bool BAI32ItemSet::Equals(const ItemSet* other) const {
  return std::equal(bitmap.get(), bitmap.get() + numWords, WordsOf(other));
}

bool BAI32ItemSet::Intersects(const ItemSet* other) const {
  return bitmapwords::Intersect(bitmap.get(), WordsOf(other), numWords);
}

ItemSet* BAI32ItemSet::Intersection(const ItemSet* other) const {
  const uint32_t* words = WordsOf(other);
  // The result starts as a copy of this set, so its ItemSet part comes from here and not from
  // other. The caller must delete it.
  BAI32ItemSet* result = Clone();
  for (uint32_t w = 0; w < numWords; ++w) result->bitmap[w] &= words[w];
  result->length = bitmapwords::Count(result->bitmap.get(), numWords);
  return result;
}

bool BAI32ItemSet::Contains(const ItemSet* other) const {
  return bitmapwords::Contain(bitmap.get(), WordsOf(other), numWords);
}

void BAI32ItemSet::Remove(const ItemSet* other) {
  const uint32_t* words = WordsOf(other);
  for (uint32_t w = 0; w < numWords; ++w) {
    // The overlap is counted before it is cleared, as it is 0 afterwards. With own bits 0111 and
    // other bits 0101, length drops by 2 and 0010 remains.
    length -= bitmapwords::CountWord(bitmap[w] & words[w]);
    bitmap[w] &= ~words[w];
  }
}

ItemSet* BAI32ItemSet::Union(const ItemSet* other) const {
  BAI32ItemSet* result = Clone();
  result->Unite(other);
  return result;
}

void BAI32ItemSet::Unite(const ItemSet* other) {
  const uint32_t* words = WordsOf(other);
  for (uint32_t w = 0; w < numWords; ++w) {
    // Counts only the bits that are new here, before they are merged: 0011 united with 0110 adds 1
    // and gives 0111.
    length += bitmapwords::CountWord(words[w] & ~bitmap[w]);
    bitmap[w] |= words[w];
  }
}

// index counts the items in ascending order from 0: in {3, 40, 69}, index 1 gives 40 and index 3
// throws.
uint32_t BAI32ItemSet::GetValue(uint32_t index) const {
  uint32_t item = 0;
  if (index >= length || !bitmapwords::Select<LowBitFirst>(bitmap.get(), numWords, length, index,
                                                           index < alphabetLength / 2, item)) {
    throw std::string("BAI32ItemSet::GetValue - Error retrieving value.");
  }
  return item;
}

// The caller releases the array with delete[], also for an empty set, where it has no elements.
uint32_t* BAI32ItemSet::GetValues() const {
  uint32_t* values = new uint32_t[length];
  GetValuesIn(values);
  return values;
}

// dest needs room for length items; it is advanced past each one written.
void BAI32ItemSet::GetValuesIn(uint32_t* dest) const {
  bitmapwords::ForEachItem<LowBitFirst>(bitmap.get(), numWords,
                                        [&dest](uint32_t item) { *dest++ = item; });
}

// counts is indexed by item, so it must reach the largest item in the set; a negative amount takes
// the set out again.
void BAI32ItemSet::AddToItemCounts(int32_t* counts, int32_t amount) const {
  bitmapwords::ForEachItem<LowBitFirst>(bitmap.get(), numWords,
                                        [=](uint32_t item) { counts[item] += amount; });
}

double BAI32ItemSet::CalcWeight(const double* itemWeights) const {
  double sum = 0.0;
  bitmapwords::ForEachItem<LowBitFirst>(bitmap.get(), numWords,
                                        [&](uint32_t item) { sum += itemWeights[item]; });
  return sum;
}

std::string BAI32ItemSet::ToString(uint32_t flags, const ItemCodeTranslator* translator) const {
  std::vector<uint32_t> buffer(length);
  uint32_t* items = buffer.data();
  GetValuesIn(items);
  TranslateItems(items, length, flags, translator);
  if ((flags & ItemSetStringSupport) != 0) flags |= ItemSetStringUsageCount;
  return FormatItems(items, length, flags);
}

// Lexicographic over the ascending items, found from the first word that differs without
// listing the items: at the smallest item x held by one set only, that set is the smaller
// one unless the other set has nothing beyond x (it is then a proper prefix).
int8_t BAI32ItemSet::Compare(const ItemSet* other) const {
  const uint32_t* words = WordsOf(other);
  for (uint32_t w = 0; w < numWords; ++w) {
    const uint32_t diff = bitmap[w] ^ words[w];
    if (diff == 0) continue;
    // {1, 5} against {1, 7}: x is 5, held by this set, and the other goes on with 7, so the result
    // is -1. {1, 5} against {1}: x is 5 again, but the other has nothing beyond it, so the result
    // is 1.
    const uint32_t x = 32 * w + bitmapwords::FirstInWord<LowBitFirst>(diff);
    const bool mine = bitmapwords::HasBit<LowBitFirst>(bitmap.get(), x);
    const uint32_t* rest = mine ? words : bitmap.get();
    uint32_t next = 0;
    const bool restGoesOn = bitmapwords::FirstFrom<LowBitFirst>(rest, numWords, x + 1, next);
    return (mine == restGoesOn) ? -1 : 1;
  }
  return 0;
}

iterator_handle BAI32ItemSet::Begin() const {
  return iterator_handle(new bai_iterator(this, 0, length));
}

// The end position is length, one past the last index; for an empty set Begin and End are both at
// 0.
iterator_handle BAI32ItemSet::End() const {
  return iterator_handle(new bai_iterator(this, length, length));
}
