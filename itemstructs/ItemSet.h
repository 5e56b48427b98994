#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "itemstructs/ItemSetIterator.h"
#include "itemstructs/ItemSetType.h"
#include "itemstructs/Pattern.h"

class ItemCodeTranslator;
class ItemSetSizes;

// Maps an item value to its label text.
using ItemLabelTable = std::map<uint32_t, std::string>;

// ToString flags.
enum ItemSetStringFlags : uint32_t {
  ItemSetStringUsageCount = 1,
  ItemSetStringSupport = 2,
  ItemSetStringSortTranslated = 4,
  ItemSetStringTranslateAtoB = 8,
  ItemSetStringTranslateBtoA = 16,
};

// An item set with the counters a miner keeps for it. Two-set operations take a set of the
// same representation (and, for bai32, the same alphabet length).
class ItemSet : public Pattern {
 public:
  ItemSet() = default;
  ItemSet(const ItemSet& other);
  ~ItemSet() override;

  ItemSet* Clone() const override = 0;
  virtual ItemSetType GetType() const = 0;
  virtual uint32_t GetLength() const = 0;
  virtual void SetWeight(double value);
  virtual uint32_t MemUsage() const = 0;
  virtual void AddItemToSet(uint32_t item) = 0;
  virtual void RemoveItemFromSet(uint32_t item);
  virtual bool IsItemInSet(uint32_t item) const = 0;
  virtual void FillHerUp(uint32_t n);
  virtual void Clear();
  virtual bool Equals(const ItemSet* other) const = 0;
  virtual bool Intersects(const ItemSet* other) const = 0;
  virtual ItemSet* Intersection(const ItemSet* other) const = 0;
  virtual bool Contains(const ItemSet* other) const = 0;
  virtual ItemSet* Difference(const ItemSet* other) const;
  virtual void Remove(const ItemSet* other) = 0;
  virtual ItemSet* Union(const ItemSet* other) const = 0;
  virtual void Unite(const ItemSet* other) = 0;
  virtual std::string ToLabelString(const ItemLabelTable& labels) const;
  virtual uint32_t GetValue(uint32_t index) const = 0;
  // A new array of GetLength() items, ascending; the caller delete[]s it.
  virtual uint32_t* GetValues() const = 0;
  virtual void GetValuesIn(uint32_t* dest) const = 0;
  virtual void AddToItemCounts(int32_t* counts, int32_t amount) const = 0;
  virtual double CalcWeight(const double* itemWeights) const = 0;
  virtual std::string ToString(uint32_t flags, const ItemCodeTranslator* translator) const = 0;
  virtual int8_t Compare(const ItemSet* other) const = 0;
  virtual iterator_handle Begin() const;
  virtual iterator_handle End() const;
  virtual void Sort() = 0;

  // Builds a set of `type` from `numValues` distinct values in any order; the set owns
  // `occurrences`. Only bai32 uses `alphabetLength`.
  static ItemSet* Create(ItemSetType type, const uint32_t* values, uint32_t numValues,
                         uint32_t alphabetLength, uint32_t usageCount, uint32_t support,
                         uint32_t numOccurrences = 0, uint32_t* occurrences = nullptr);
  // Bytes one set of the database's representation accounts for, to size chunks.
  static uint32_t MemUsage(const ItemSetSizes* database);

  uint32_t GetSupport() const { return support; }
  void SetSupport(uint32_t value) { support = value; }
  uint32_t GetUsageCount() const { return usageCount; }
  void SetUsageCount(uint32_t value) { usageCount = value; }
  uint32_t GetPrevUsageCount() const { return prevUsageCount; }
  uint32_t GetNumOccurrences() const { return numOccurrences; }
  void SetNumOccurrences(uint32_t value) { numOccurrences = value; }
  const uint32_t* GetOccurrences() const { return occurrences.get(); }
  double GetWeight() const { return weight; }

 protected:
  // The counters every concrete constructor stores; takes ownership of `occurrences`.
  void InitCounters(uint32_t usageCount, uint32_t support, uint32_t numOccurrences,
                    uint32_t* occurrences);
  // Replaces `items` by their translations and sorts them, as the ToString flags ask.
  static void TranslateItems(uint32_t* items, uint32_t count, uint32_t flags,
                             const ItemCodeTranslator* translator);
  // Shared text of ToString: the items (already translated and sorted) and the count suffix.
  std::string FormatItems(const uint32_t* items, uint32_t count, uint32_t flags) const;

  uint32_t support = 0;
  uint32_t numOccurrences = 0;
  std::unique_ptr<uint32_t[]> occurrences;
  double weight = 0.0;
};

// Three-way item order of a against b: a's Compare of b.
int8_t CompareItemSets(const ItemSet* a, const ItemSet* b);
