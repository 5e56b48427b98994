/*
 * Stores an item set over the items 0..N-1 as one bit per item in N/32 words, next to a cached
 * item count. Single-item changes adjust the count by what the bit helpers report, whole-word
 * operations recount afterwards, and SetBitmap takes the caller's figure. Lookup by index, listing
 * and iteration rely on the count matching the set bits. Operations on two sets go word by word
 * and need both to have the same N.
 */
#include "itemstructs/BMItemSet.h"

#include <algorithm>

#include "itemstructs/BitmapIterator.h"
#include "itemstructs/BitmapWords.h"

template <uint32_t N>
typename BMItemSet<N>::AlignedWords BMItemSet<N>::AllocateWords(uint32_t count) {
  // Memory from the aligned operator new[] must go back through the aligned delete in
  // AlignedDelete. It arrives uninitialised, and the constructors count on an empty bitmap, hence
  // the zero fill.
  auto* words =
      static_cast<uint32_t*>(::operator new[](count * sizeof(uint32_t), std::align_val_t{16}));
  std::fill_n(words, count, 0u);
  return AlignedWords(words);
}

template <uint32_t N>
BMItemSet<N>::BMItemSet() : bitmap(AllocateWords(W)) {
  InitCounters(1, 1, 0, nullptr);
}

template <uint32_t N>
BMItemSet<N>::BMItemSet(const uint32_t* values, uint32_t numValues, uint32_t usageCount,
                        uint32_t support, uint32_t numOccurrences, uint32_t* occurrences)
    : bitmap(AllocateWords(W)) {
  // Adopt first, so a value that does not fit releases the occurrences with the set.
  InitCounters(usageCount, support, numOccurrences, occurrences);
  for (uint32_t i = 0; i < numValues; ++i) Set(values[i]);
}

template <uint32_t N>
BMItemSet<N>::BMItemSet(const BMItemSet& other)
    : ItemSet(other), bitmap(AllocateWords(W)), length(other.length) {
  std::copy_n(other.bitmap.get(), W, bitmap.get());
}

template <uint32_t N>
std::string BMItemSet<N>::ClassName() {
  return "BMItemSet<" + std::to_string(N) + ">";
}

template <uint32_t N>
std::string BMItemSet<N>::IteratorName() {
  return ClassName() + "::bm_iterator";
}

template <uint32_t N>
void BMItemSet<N>::CheckFits(uint32_t item, const char* method) {
  if (item >= N) throw ClassName() + "::" + method + " - Does not fit.";
}

template <uint32_t N>
const uint32_t* BMItemSet<N>::WordsOf(const ItemSet* other) {
  // The cast is unchecked: a set of another representation or another N would be read as if it
  // held W words here.
  return static_cast<const BMItemSet*>(other)->bitmap.get();
}

template <uint32_t N>
void BMItemSet<N>::Recount() {
  length = bitmapwords::Count(bitmap.get(), W);
}

template <uint32_t N>
void BMItemSet<N>::Set(uint32_t item) {
  CheckFits(item, "Set");
  // Item 40 is bit 0x00800000 of word 1. SetBit returns 0 when the bit was already set, so adding
  // an item twice counts it once.
  length += bitmapwords::SetBit<HighBitFirst>(bitmap.get(), item);
}


template <uint32_t N>
void BMItemSet<N>::SetBitmap(const uint32_t* words, uint32_t count) {
  std::copy_n(words, W, bitmap.get());
  length = count;
}

template <uint32_t N>
BMItemSet<N>* BMItemSet<N>::Clone() const {
  return new BMItemSet(*this);
}

template <uint32_t N>
ItemSetType BMItemSet<N>::GetType() const {
  if constexpr (N == 64) return ItemSetTypeBM64;
  if constexpr (N == 128) return ItemSetTypeBM128;
  return ItemSetTypeBM256;
}

template <uint32_t N>
uint32_t BMItemSet<N>::GetLength() const {
  return length;
}

template <uint32_t N>
uint32_t BMItemSet<N>::MemUsage() const {
  if constexpr (N == 64) return 120;
  if constexpr (N == 128) return 132;
  return 156;
}

template <uint32_t N>
void BMItemSet<N>::AddItemToSet(uint32_t item) {
  CheckFits(item, "AddItemToSet");
  length += bitmapwords::SetBit<HighBitFirst>(bitmap.get(), item);
}

template <uint32_t N>
void BMItemSet<N>::RemoveItemFromSet(uint32_t item) {
  CheckFits(item, "RemoveItemFromSet");
  length -= bitmapwords::ClearBit<HighBitFirst>(bitmap.get(), item);
}

template <uint32_t N>
bool BMItemSet<N>::IsItemInSet(uint32_t item) const {
  // The range test comes first because HasBit would index past the last word; an item of N or more
  // is absent, not an error.
  return item < N && bitmapwords::HasBit<HighBitFirst>(bitmap.get(), item);
}

// Beyond N only the N items exist, so the count stays the number of set bits.
template <uint32_t N>
void BMItemSet<N>::FillHerUp(uint32_t n) {
  length = std::min(n, N);
  // With N = 64 and n = 40, word 0 becomes all ones and word 1 becomes 0xFF000000, the items
  // 32..39; earlier contents are overwritten.
  bitmapwords::Fill<HighBitFirst>(bitmap.get(), W, length);
}

template <uint32_t N>
void BMItemSet<N>::Clear() {
  std::fill_n(bitmap.get(), W, 0u);
  length = 0;
}

template <uint32_t N>
bool BMItemSet<N>::Equals(const ItemSet* other) const {
  return std::equal(bitmap.get(), bitmap.get() + W, WordsOf(other));
}

template <uint32_t N>
bool BMItemSet<N>::Intersects(const ItemSet* other) const {
  return bitmapwords::Intersect(bitmap.get(), WordsOf(other), W);
}

template <uint32_t N>
ItemSet* BMItemSet<N>::Intersection(const ItemSet* other) const {
  const uint32_t* words = WordsOf(other);
  BMItemSet* result = new BMItemSet();
  for (uint32_t w = 0; w < W; ++w) result->bitmap[w] = bitmap[w] & words[w];
  result->Recount();
  return result;
}

template <uint32_t N>
bool BMItemSet<N>::Contains(const ItemSet* other) const {
  return bitmapwords::Contain(bitmap.get(), WordsOf(other), W);
}

template <uint32_t N>
void BMItemSet<N>::Remove(const ItemSet* other) {
  const uint32_t* words = WordsOf(other);
  for (uint32_t w = 0; w < W; ++w) bitmap[w] &= ~words[w];
  Recount();
}

template <uint32_t N>
ItemSet* BMItemSet<N>::Union(const ItemSet* other) const {
  // Cloning carries over this set's counters and occurrences, whereas Intersection starts from
  // fresh ones. The caller owns the result.
  BMItemSet* result = Clone();
  result->Unite(other);
  return result;
}

template <uint32_t N>
void BMItemSet<N>::Unite(const ItemSet* other) {
  const uint32_t* words = WordsOf(other);
  for (uint32_t w = 0; w < W; ++w) bitmap[w] |= words[w];
  Recount();
}

template <uint32_t N>
uint32_t BMItemSet<N>::GetValue(uint32_t index) const {
  uint32_t item = 0;
  // An index below N / 2 is searched from the front, otherwise from the back, counting down from
  // length. For {3, 40, 41} and index 1, item 3 brings the running count to 1, then the byte for
  // items 40..47 holds two more and its first position gives 40.
  if (index >= length ||
      !bitmapwords::Select<HighBitFirst>(bitmap.get(), W, length, index, index < N / 2, item)) {
    throw ClassName() + "::GetValue - Unable to retrieve value by index.";
  }
  return item;
}

template <uint32_t N>
uint32_t* BMItemSet<N>::GetValues() const {
  // The array is sized by length but filled once per set bit, so the two must agree.
  uint32_t* values = new uint32_t[length];
  GetValuesIn(values);
  return values;
}

template <uint32_t N>
void BMItemSet<N>::GetValuesIn(uint32_t* dest) const {
  bitmapwords::ForEachItem<HighBitFirst>(bitmap.get(), W, [&dest](uint32_t item) { *dest++ = item; });
}

template <uint32_t N>
void BMItemSet<N>::AddToItemCounts(int32_t* counts, int32_t amount) const {
  bitmapwords::ForEachItem<HighBitFirst>(bitmap.get(), W,
                                         [=](uint32_t item) { counts[item] += amount; });
}

template <uint32_t N>
double BMItemSet<N>::CalcWeight(const double* itemWeights) const {
  double sum = 0.0;
  bitmapwords::ForEachItem<HighBitFirst>(bitmap.get(), W,
                                         [&](uint32_t item) { sum += itemWeights[item]; });
  return sum;
}

template <uint32_t N>
std::string BMItemSet<N>::ToString(uint32_t flags, const ItemCodeTranslator* translator) const {
  // A full set has N items, so the buffer is large enough. Translating and sorting change only
  // this copy.
  uint32_t items[N];
  GetValuesIn(items);
  TranslateItems(items, length, flags, translator);
  return FormatItems(items, length, flags);
}

// Word order: item 0 is the highest-order bit, so the set holding the smallest item of the
// symmetric difference has the larger word and comes first.
template <uint32_t N>
int8_t BMItemSet<N>::Compare(const ItemSet* other) const {
  const BMItemSet* o = static_cast<const BMItemSet*>(other);
  for (uint32_t w = 0; w < W; ++w) {
    // {1} is 0x40000000 and {1, 5} is 0x44000000, so {1, 5} comes first: a set sorts after its own
    // proper supersets.
    if (bitmap[w] != o->bitmap[w]) return bitmap[w] > o->bitmap[w] ? -1 : 1;
  }
  if (length == o->length) return 0;
  return length < o->length ? -1 : 1;
}

template <uint32_t N>
iterator_handle BMItemSet<N>::Begin() const {
  // The iterator points at this set and keeps the length as of now, so the set must outlive it. On
  // an empty set it already stands at the end and yields 0xFFFFFFFF.
  return iterator_handle(new bm_iterator(this, 0, length));
}

template <uint32_t N>
iterator_handle BMItemSet<N>::End() const {
  return iterator_handle(new bm_iterator(this, length, length));
}

// The bitmap is always in item order.
template <uint32_t N>
void BMItemSet<N>::Sort() {}

// The header declares these instantiations extern, so their code is produced here. Another N would
// also need its own cases in GetType and MemUsage, which treat whatever is left as 256.
template class BMItemSet<64>;
template class BMItemSet<128>;
template class BMItemSet<256>;
