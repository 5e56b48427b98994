/*
 * Keeps an item set as one ascending array of distinct values and compares two sets by walking
 * both arrays side by side. Inserting, removing and uniting fill a new array first and then hand
 * it to Replace, so the old values stay readable until the end. Single items go through the binary
 * search in Search. Pairs of sets go through CountCommon, whose result gives the exact size for
 * the output of the standard set algorithms. Both need ascending order without duplicates, so code
 * that writes to the array must keep it.
 */
#include "itemstructs/UintItemSet.h"

#include <algorithm>

namespace {

// Left undefined for other types, so FillHerUp cannot be compiled for a new T until a name is
// added.
template <typename T>
struct UintName;
template <>
struct UintName<uint8_t> {
  static constexpr const char* name = "UintItemSet<unsigned char>";
};
template <>
struct UintName<uint16_t> {
  static constexpr const char* name = "UintItemSet<unsigned short>";
};
template <>
struct UintName<uint32_t> {
  static constexpr const char* name = "UintItemSet<unsigned int>";
};

// FillHerUp limit: values 0..n-1 must fit in T.
template <typename T>
constexpr uint64_t kMaxFill = sizeof(T) < 4 ? (uint64_t{1} << (8 * sizeof(T))) - 1 : ~uint64_t{0};

// The cast is unchecked: `other` must be a set with the same T, so callers convert sets of another
// representation beforehand.
template <typename T>
const UintItemSet<T>& Same(const ItemSet* other) {
  return *static_cast<const UintItemSet<T>*>(other);
}

}  // namespace

template <typename T>
UintItemSet<T>::UintItemSet(const uint32_t* values, uint32_t numValues, uint32_t usageCount,
                            uint32_t support, uint32_t numOccurrences, uint32_t* occurrences)
    : values(std::make_unique_for_overwrite<T[]>(numValues)), length(numValues) {
  InitCounters(usageCount, support, numOccurrences, occurrences);
  // The parameter hides the member, hence `this->`. Sort only orders the copied values and does
  // not drop duplicates.
  for (uint32_t i = 0; i < numValues; ++i) this->values[i] = static_cast<T>(values[i]);
  Sort();
}

template <typename T>
UintItemSet<T>::UintItemSet(std::unique_ptr<T[]> values, uint32_t length)
    : values(std::move(values)), length(length) {
  // A computed set starts with usage count 1, support 1 and no occurrences, whatever its operands
  // had.
  InitCounters(1, 1, 0, nullptr);
}

template <typename T>
UintItemSet<T>::UintItemSet(const UintItemSet& other)
    : ItemSet(other),
      values(std::make_unique_for_overwrite<T[]>(other.length)),
      length(other.length) {
  std::copy_n(other.values.get(), length, values.get());
}

template <typename T>
UintItemSet<T>::~UintItemSet() = default;

template <typename T>
UintItemSet<T>* UintItemSet<T>::Clone() const {
  return new UintItemSet(*this);
}

template <typename T>
ItemSetType UintItemSet<T>::GetType() const {
  if constexpr (sizeof(T) == 1) return ItemSetTypeUint8;
  if constexpr (sizeof(T) == 2) return ItemSetTypeUint16;
  return ItemSetTypeUint32;
}

template <typename T>
uint32_t UintItemSet<T>::GetLength() const {
  return length;
}

template <typename T>
uint32_t UintItemSet<T>::GetValue(uint32_t index) const {
  return values[index];
}

template <typename T>
uint32_t UintItemSet<T>::MemUsage() const {
  return static_cast<uint32_t>(sizeof(T)) * length + 88;
}

template <typename T>
void UintItemSet<T>::Replace(std::unique_ptr<T[]> newValues, uint32_t newLength) {
  // Frees the old array, so callers must have finished reading it.
  values = std::move(newValues);
  length = newLength;
}

// Binary search with unsigned bounds: stepping below 0 ends the search instead of wrapping.
template <typename T>
uint32_t UintItemSet<T>::Search(T x, bool& found) const {
  found = false;
  // Without this test, length - 1 would wrap for an empty set.
  if (length == 0) return 0;
  uint32_t lo = 0;
  uint32_t hi = length - 1;
  // With {3, 7, 9} and x = 5, mid is 1 and 7 is too large, so hi becomes 0. Then 3 is too small,
  // lo becomes 1 and the loop ends: 5 belongs at index 1.
  while (lo <= hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (values[mid] > x) {
      if (mid == 0) return 0;
      hi = mid - 1;
    } else if (values[mid] == x) {
      found = true;
      return mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

template <typename T>
uint32_t UintItemSet<T>::FindValue(T x) const {
  bool found = false;
  const uint32_t p = Search(x, found);
  return found ? p : NotFound;
}

template <typename T>
uint32_t UintItemSet<T>::FindInsertPosition(T x) const {
  bool found = false;
  return Search(x, found);
}

template <typename T>
void UintItemSet<T>::InsertAt(T x, uint32_t p) {
  // p == length is allowed and appends. Order and duplicates are not checked here, so p should
  // come from Search or FindInsertPosition.
  if (p > length) throw "insertion position is higher than number of possible insertion positions.";
  auto grown = std::make_unique_for_overwrite<T[]>(length + 1);
  std::copy_n(values.get(), p, grown.get());
  grown[p] = x;
  std::copy(values.get() + p, values.get() + length, grown.get() + p + 1);
  Replace(std::move(grown), length + 1);
}

template <typename T>
void UintItemSet<T>::RemoveAt(uint32_t p) {
  // The caller must pass p < length, as RemoveItemFromSet does with an index from FindValue.
  auto shrunk = std::make_unique_for_overwrite<T[]>(length - 1);
  std::copy_n(values.get(), p, shrunk.get());
  std::copy(values.get() + p + 1, values.get() + length, shrunk.get() + p);
  Replace(std::move(shrunk), length - 1);
}

template <typename T>
void UintItemSet<T>::AddItemToSet(uint32_t item) {
  // Items must fit in T, since the cast keeps only the low bits.
  const T x = static_cast<T>(item);
  bool found = false;
  const uint32_t p = Search(x, found);
  if (!found) InsertAt(x, p);
}

template <typename T>
void UintItemSet<T>::RemoveItemFromSet(uint32_t item) {
  const uint32_t p = FindValue(static_cast<T>(item));
  if (p != NotFound) RemoveAt(p);
}

template <typename T>
bool UintItemSet<T>::IsItemInSet(uint32_t item) const {
  return FindValue(static_cast<T>(item)) != NotFound;
}

template <typename T>
void UintItemSet<T>::FillHerUp(uint32_t n) {
  // For uint8_t the limit is 255: n = 255 fills 0 to 254, and n = 256 throws before the set
  // changes.
  if (n > kMaxFill<T>) {
    throw std::string(UintName<T>::name) +
        "::FillHerUp - Enough is Enough - trying to add more items to this ItemSet than possible.";
  }
  // An array of the right length is reused, since the loop overwrites each value anyway.
  if (length != n) Replace(std::make_unique_for_overwrite<T[]>(n), n);
  for (uint32_t i = 0; i < n; ++i) values[i] = static_cast<T>(i);
}

// Keeps the array: the next change that resizes it releases it.
template <typename T>
void UintItemSet<T>::Clear() {
  length = 0;
}

template <typename T>
bool UintItemSet<T>::Equals(const ItemSet* other) const {
  const UintItemSet& o = Same<T>(other);
  // The length test comes first because std::equal reads `length` values from both arrays.
  return length == o.length && std::equal(values.get(), values.get() + length, o.values.get());
}

template <typename T>
bool UintItemSet<T>::Intersects(const ItemSet* other) const {
  return CountCommon(Same<T>(other), true) != 0;
}

template <typename T>
uint32_t UintItemSet<T>::CountCommon(const UintItemSet& o, bool firstOnly) const {
  uint32_t common = 0;
  uint32_t i = 0;
  uint32_t j = 0;
  // Advances past the smaller value, or past both when they match. {1, 4, 6} and {4, 5, 6} skip 1,
  // match 4, skip 5 and match 6, giving 2.
  while (i < length && j < o.length) {
    if (values[i] < o.values[j]) {
      ++i;
    } else if (values[i] > o.values[j]) {
      ++j;
    } else {
      if (firstOnly) return 1;
      ++common;
      ++i;
      ++j;
    }
  }
  return common;
}

template <typename T>
ItemSet* UintItemSet<T>::Intersection(const ItemSet* other) const {
  const UintItemSet& o = Same<T>(other);
  const uint32_t common = CountCommon(o);
  // Counting first costs a second walk but lets the result be allocated at its exact length.
  auto result = std::make_unique_for_overwrite<T[]>(common);
  std::set_intersection(values.get(), values.get() + length, o.values.get(),
                        o.values.get() + o.length, result.get());
  return new UintItemSet(std::move(result), common);
}

template <typename T>
bool UintItemSet<T>::Contains(const ItemSet* other) const {
  const UintItemSet& o = Same<T>(other);
  // A longer set cannot be contained, which saves the walk. An empty `other` is contained in every
  // set, as 0 == 0.
  return o.length <= length && CountCommon(o) == o.length;
}

template <typename T>
void UintItemSet<T>::Remove(const ItemSet* other) {
  const UintItemSet& o = Same<T>(other);
  const uint32_t common = CountCommon(o);
  // With nothing in common the array stays as it is and no allocation is made.
  if (common == 0) return;
  auto rest = std::make_unique_for_overwrite<T[]>(length - common);
  std::set_difference(values.get(), values.get() + length, o.values.get(),
                      o.values.get() + o.length, rest.get());
  Replace(std::move(rest), length - common);
}

template <typename T>
std::unique_ptr<T[]> UintItemSet<T>::Merge(const UintItemSet& o, uint32_t& count) const {
  // Shared values would be counted twice: {1, 4, 6} and {4, 5, 6} give 3 + 3 - 2 = 4, for {1, 4,
  // 5, 6}.
  count = length + o.length - CountCommon(o);
  auto merged = std::make_unique_for_overwrite<T[]>(count);
  std::set_union(values.get(), values.get() + length, o.values.get(), o.values.get() + o.length,
                 merged.get());
  return merged;
}

template <typename T>
ItemSet* UintItemSet<T>::Union(const ItemSet* other) const {
  uint32_t count = 0;
  std::unique_ptr<T[]> merged = Merge(Same<T>(other), count);
  return new UintItemSet(std::move(merged), count);
}

template <typename T>
void UintItemSet<T>::Unite(const ItemSet* other) {
  uint32_t count = 0;
  std::unique_ptr<T[]> merged = Merge(Same<T>(other), count);
  // Merge has finished reading both arrays by now, so uniting a set with itself works too.
  Replace(std::move(merged), count);
}

template <typename T>
uint32_t* UintItemSet<T>::GetValues() const {
  // The caller owns the array and must release it with delete[].
  uint32_t* result = new uint32_t[length];
  GetValuesIn(result);
  return result;
}

template <typename T>
void UintItemSet<T>::GetValuesIn(uint32_t* dest) const {
  std::copy_n(values.get(), length, dest);
}

template <typename T>
void UintItemSet<T>::AddToItemCounts(int32_t* counts, int32_t amount) const {
  // Items serve as indexes, so `counts` must reach past the largest item. A negative amount takes
  // counts back.
  for (uint32_t i = 0; i < length; ++i) counts[values[i]] += amount;
}

template <typename T>
double UintItemSet<T>::CalcWeight(const double* itemWeights) const {
  double sum = 0.0;
  for (uint32_t i = 0; i < length; ++i) sum += itemWeights[values[i]];
  return sum;
}

template <typename T>
std::string UintItemSet<T>::ToString(uint32_t flags, const ItemCodeTranslator* translator) const {
  // Translations need the full 32-bit width, whatever T is.
  const std::unique_ptr<uint32_t[]> items(GetValues());
  // Works on the widened copy, so the set keeps its own codes and order.
  TranslateItems(items.get(), length, flags, translator);
  return FormatItems(items.get(), length, flags);
}

template <typename T>
int8_t UintItemSet<T>::Compare(const ItemSet* other) const {
  const UintItemSet& o = Same<T>(other);
  // The first difference decides, so {1, 5} ranks after {1, 3, 9}. When one set is a prefix of the
  // other, the shorter ranks first.
  const uint32_t common = std::min(length, o.length);
  for (uint32_t i = 0; i < common; ++i) {
    if (values[i] != o.values[i]) return values[i] < o.values[i] ? -1 : 1;
  }
  if (length == o.length) return 0;
  return length < o.length ? -1 : 1;
}

template <typename T>
iterator_handle UintItemSet<T>::Begin() const {
  // For an empty set this equals End(), as both have position 0 and end 0.
  return iterator_handle(new uint_iterator(this, 0, length));
}

template <typename T>
iterator_handle UintItemSet<T>::End() const {
  return iterator_handle(new uint_iterator(this, length, length));
}

template <typename T>
void UintItemSet<T>::Sort() {
  if (length > 1) std::sort(values.get(), values.get() + length);
}

template <typename T>
UintItemSet<T>::uint_iterator::uint_iterator(const UintItemSet* set, uint32_t position,
                                             uint32_t end)
    : is_iterator(set, position, end), set(set) {}

template <typename T>
typename UintItemSet<T>::uint_iterator* UintItemSet<T>::uint_iterator::Clone() const {
  // The copy shares the set pointer and keeps position and direction, so no values are duplicated.
  return new uint_iterator(*this);
}

template <typename T>
uint32_t UintItemSet<T>::uint_iterator::operator*() const {
  // Reads the set's current array, so the set must outlive the iterator and not shrink below the
  // `end` fixed at its creation.
  return position == end ? 0xFFFFFFFF : set->values[position];
}

// The header declares these three instantiations extern, so their member code is generated here.
// Another T needs a line in both places.
template class UintItemSet<uint8_t>;
template class UintItemSet<uint16_t>;
template class UintItemSet<uint32_t>;
