#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "itemstructs/ItemSet.h"

struct HighBitFirst;
template <class Set>
class bitmap_iterator;

// An item set over the items 0..N-1 (N = 64, 128 or 256) as N/32 words; item i is the bit
// 0x80000000 >> (i % 32) of word i / 32. The item count is cached.
template <uint32_t N>
class BMItemSet : public ItemSet {
 public:
  static constexpr uint32_t W = N / 32;
  using Order = HighBitFirst;
  using bm_iterator = bitmap_iterator<BMItemSet>;

  // `values` distinct, each below N; the set owns `occurrences`.
  BMItemSet(const uint32_t* values, uint32_t numValues, uint32_t usageCount, uint32_t support,
            uint32_t numOccurrences = 0, uint32_t* occurrences = nullptr);
  BMItemSet(const BMItemSet& other);
  ~BMItemSet() override = default;

  BMItemSet* Clone() const override;
  ItemSetType GetType() const override;
  uint32_t GetLength() const override;
  uint32_t MemUsage() const override;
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
  std::string ToString(uint32_t flags, const ItemCodeTranslator* translator) const override;
  int8_t Compare(const ItemSet* other) const override;
  iterator_handle Begin() const override;
  iterator_handle End() const override;
  void Sort() override;

  // Adds the item; throws "Does not fit." for items >= N.
  void Set(uint32_t item);
  // Copies W words and takes `count` as their number of set bits.
  void SetBitmap(const uint32_t* words, uint32_t count);
  const uint32_t* GetBitmap() const { return bitmap.get(); }
  uint32_t GetNumWords() const { return W; }

  static std::string ClassName();
  static std::string IteratorName();

 private:
  struct AlignedDelete {
    void operator()(uint32_t* p) const { ::operator delete[](p, std::align_val_t{16}); }
  };
  using AlignedWords = std::unique_ptr<uint32_t[], AlignedDelete>;
  static AlignedWords AllocateWords(uint32_t count);

  // Result of Intersection: no items, usageCount and support 1.
  BMItemSet();
  void Recount();
  // Throws the method's "Does not fit." for items >= N.
  static void CheckFits(uint32_t item, const char* method);
  static const uint32_t* WordsOf(const ItemSet* other);

  AlignedWords bitmap;
  uint32_t length = 0;
};

extern template class BMItemSet<64>;
extern template class BMItemSet<128>;
extern template class BMItemSet<256>;
