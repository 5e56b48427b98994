#pragma once
#include <cstdint>
#include <memory>

#include "itemstructs/ItemSet.h"

// An item set as a strictly ascending array of T (uint8_t, uint16_t or uint32_t) that is
// always exactly `length` long: rows are built once, so memory wins over edit speed.
template <typename T>
class UintItemSet : public ItemSet {
 public:
  // Iterates the owner's array in place; may turn direction freely.
  class uint_iterator : public is_iterator {
   public:
    uint_iterator(const UintItemSet* set, uint32_t position, uint32_t end);
    uint_iterator* Clone() const override;
    uint32_t operator*() const override;

   private:
    const UintItemSet* set;
  };

  // `values` in any order, distinct; the set owns `occurrences`.
  UintItemSet(const uint32_t* values, uint32_t numValues, uint32_t usageCount, uint32_t support,
              uint32_t numOccurrences = 0, uint32_t* occurrences = nullptr);
  UintItemSet(const UintItemSet& other);
  ~UintItemSet() override;

  UintItemSet* Clone() const override;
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

  static constexpr uint32_t NotFound = 0xFFFFFFFF;
  // Index of x, or NotFound.
  uint32_t FindValue(T x) const;
  // Index of x when present, else where x belongs.
  uint32_t FindInsertPosition(T x) const;
  // Throws a plain const char* when p > length.
  void InsertAt(T x, uint32_t p);
  void RemoveAt(uint32_t p);

 private:
  // Index of x when present (found), else where x belongs.
  uint32_t Search(T x, bool& found) const;
  // Adopts `values` (length `length`); the counters of Intersection and Union results.
  UintItemSet(std::unique_ptr<T[]> values, uint32_t length);
  // Number of values the two arrays share; with `firstOnly` the walk stops at the first one.
  uint32_t CountCommon(const UintItemSet& other, bool firstOnly = false) const;
  // Ascending union of both arrays in a new array; `count` receives its length.
  std::unique_ptr<T[]> Merge(const UintItemSet& other, uint32_t& count) const;
  void Replace(std::unique_ptr<T[]> newValues, uint32_t newLength);

  std::unique_ptr<T[]> values;
  uint32_t length;
};

extern template class UintItemSet<uint8_t>;
extern template class UintItemSet<uint16_t>;
extern template class UintItemSet<uint32_t>;
