/*
 * Shared helpers that turn plain item lists into sets and sets back into lists, so the tests can
 * compare whole vectors. Make builds any representation through ItemSet::Create, Values reads the
 * items and Words exposes the raw words of the bitmap types. Ownership stays with smart pointers
 * throughout, so callers have nothing to delete.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "itemstructs/BAI32ItemSet.h"
#include "itemstructs/BMItemSet.h"
#include "itemstructs/ItemSet.h"

namespace itemsettest {

// Alphabet length given to bitmap arrays built by Make; the other representations ignore it.
constexpr uint32_t kAlphabet = 70;

// The values need not be sorted, but must fit the type: Create passes on the std::string thrown
// for an item that is too large.
inline std::unique_ptr<ItemSet> Make(ItemSetType type, const std::vector<uint32_t>& values,
                                     uint32_t alphabet = kAlphabet, uint32_t usage = 0,
                                     uint32_t support = 1) {
  return std::unique_ptr<ItemSet>(ItemSet::Create(type, values.data(),
                                                  static_cast<uint32_t>(values.size()),
                                                  alphabet, usage, support));
}

inline std::vector<uint32_t> Values(const ItemSet& set) {
  // GetValues returns a new array that belongs to the caller; the array form of unique_ptr
  // releases it with delete[].
  std::unique_ptr<uint32_t[]> values(set.GetValues());
  return std::vector<uint32_t>(values.get(), values.get() + set.GetLength());
}

// The upper end is excluded, so Range(0, 3) is {0, 1, 2}, and equal bounds give an empty list.
inline std::vector<uint32_t> Range(uint32_t from, uint32_t to) {
  std::vector<uint32_t> values;
  for (uint32_t v = from; v < to; ++v) values.push_back(v);
  return values;
}

template <class Bitmap>
bool WordsIf(const ItemSet& set, std::vector<uint32_t>& words) {
  // The cast to a pointer yields null for another representation, in which case the list is left
  // as it was.
  const auto* bitmap = dynamic_cast<const Bitmap*>(&set);
  if (bitmap == nullptr) return false;
  words.assign(bitmap->GetBitmap(), bitmap->GetBitmap() + bitmap->GetNumWords());
  return true;
}

// The raw words of a bitmap set (empty for the value arrays).
inline std::vector<uint32_t> Words(const ItemSet& set) {
  std::vector<uint32_t> words;
  // The chain stops at the first type that matches, so at most one of the four fills the list.
  WordsIf<BMItemSet<64>>(set, words) || WordsIf<BMItemSet<128>>(set, words) ||
      WordsIf<BMItemSet<256>>(set, words) || WordsIf<BAI32ItemSet>(set, words);
  return words;
}

}  // namespace itemsettest
