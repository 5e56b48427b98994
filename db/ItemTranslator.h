#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "itemstructs/ItemCodeTranslator.h"

// One-to-one mapping between the input file's item values (language A) and the item codes
// used inside a database (language B). Both directions are binary searches.
class ItemTranslator final : public ItemCodeTranslator {
 public:
  // From parallel arrays: pair i is a[i] with b[i]. The arrays are copied.
  ItemTranslator(const uint32_t* a, const uint32_t* b, uint32_t count);
  // From the text of a native file's "it: " line ("b:a" pairs, ascending b).
  ItemTranslator(const std::string& text, uint32_t count);
  // From the codes 0..n-1, nothing sorted: `values` ascending with the code of each, and the
  // value of each code.
  static std::unique_ptr<ItemTranslator> OfCodes(std::vector<uint32_t> values,
                                                 std::vector<uint32_t> codeOfValue,
                                                 std::vector<uint32_t> valueOfCode);
  ItemTranslator(const ItemTranslator& other) = default;
  ItemTranslator& operator=(const ItemTranslator&) = delete;

  uint32_t TranslateAtoB(uint32_t a) const final;
  uint32_t TranslateBtoA(uint32_t b) const final;
  std::string ToPairString() const;
  std::string ToAString() const;
  uint32_t GetCount() const { return count; }

  // Words as items (a basket file): value a stands for wordOfValue[a]; the values are the
  // words' ranks in byte order, so ascending values are ascending words.
  void SetWords(std::vector<std::string> wordOfValue) { words = std::move(wordOfValue); }
  bool HasWords() const { return !words.empty(); }
  const std::string& WordOfValue(uint32_t a) const { return words.at(a); }

 private:
  ItemTranslator() = default;

  uint32_t count = 0;
  // Ascending A values with their B codes, and ascending B codes with their A values.
  std::vector<uint32_t> valuesA;
  std::vector<uint32_t> bOfA;
  std::vector<uint32_t> valuesB;
  std::vector<uint32_t> aOfB;
  std::vector<std::string> words;
};
