#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "itemstructs/ItemSet.h"

struct LowBitFirst;
template <class Set>
class bitmap_iterator;

// An item set over the items 0..alphabetLength-1 as ceil(alphabetLength / 32) words; item i
// is the bit 1 << (i % 32) of word i / 32. The in-place operations keep the count up to date
// from the bits they change.
class BAI32ItemSet : public ItemSet {
 public:
  using Order = LowBitFirst;
  using bai_iterator = bitmap_iterator<BAI32ItemSet>;

  // `values` distinct, each below `alphabetLength`; the set owns `occurrences`.
  BAI32ItemSet(const uint32_t* values, uint32_t numValues, uint32_t alphabetLength,
               uint32_t usageCount, uint32_t support, uint32_t numOccurrences = 0,
               uint32_t* occurrences = nullptr);
  BAI32ItemSet(const BAI32ItemSet& other);
  ~BAI32ItemSet() override = default;

  BAI32ItemSet* Clone() const override;
  ItemSetType GetType() const override;
  uint32_t GetLength() const override;
  uint32_t MemUsage() const override;
  // Throws "Does not fit." for items beyond the alphabet.
  void AddItemToSet(uint32_t item) override;
  void RemoveItemFromSet(uint32_t item) override;
  bool IsItemInSet(uint32_t item) const override;
  void FillHerUp(uint32_t n) override;
  void Clear() override;
  bool Equals(const ItemSet* other) const override;
  bool Intersects(const ItemSet* other) const override;
  ItemSet* Intersection(const ItemSet* other) const override;
  bool Contains(const ItemSet* other) const override;
  void Remove(const ItemSet* other) override;
  ItemSet* Union(const ItemSet* other) const override;
  void Unite(const ItemSet* other) override;
  uint32_t GetValue(uint32_t index) const override;
  uint32_t* GetValues() const override;
  void GetValuesIn(uint32_t* dest) const override;
  void AddToItemCounts(int32_t* counts, int32_t amount) const override;
  double CalcWeight(const double* itemWeights) const override;
  // With the support flag the suffix always carries both counts.
  std::string ToString(uint32_t flags, const ItemCodeTranslator* translator) const override;
  // The order of the value arrays: lexicographic over the ascending items.
  int8_t Compare(const ItemSet* other) const override;
  iterator_handle Begin() const override;
  iterator_handle End() const override;
  void Sort() override;

  // Copies numWords words and takes `count` as their number of set bits.
  void SetBitmap(const uint32_t* words, uint32_t count);
  const uint32_t* GetBitmap() const { return bitmap.get(); }
  uint32_t GetNumWords() const { return numWords; }
  uint32_t GetAlphabetLength() const { return alphabetLength; }

  static std::string IteratorName() { return "BAI32ItemSet::bai_iterator"; }
  static uint32_t NumWordsFor(uint32_t alphabetLength) {
    return alphabetLength / 32 + (alphabetLength % 32 != 0 ? 1 : 0);
  }

 private:
  static const uint32_t* WordsOf(const ItemSet* other);

  std::unique_ptr<uint32_t[]> bitmap;
  uint32_t alphabetLength;
  uint32_t numWords;
  uint32_t length = 0;
};
