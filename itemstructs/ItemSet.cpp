/*
 * Holds what the item set representations share: the counters and occurrences, default versions of
 * some operations, the text output, and the choice of a class by type. The defaults are built on
 * the virtual primitives, so a representation may override them with something faster. For text, a
 * concrete ToString is expected to pass its items through TranslateItems first and FormatItems
 * second. Unknown types and unsupported operations are reported by throwing std::string.
 */
#include "itemstructs/ItemSet.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "itemstructs/BAI32ItemSet.h"
#include "itemstructs/BMItemSet.h"
#include "itemstructs/ItemCodeTranslator.h"
#include "itemstructs/ItemSetSizes.h"
#include "itemstructs/UintItemSet.h"

ItemSet::ItemSet(const ItemSet& other)
    : Pattern(other),
      support(other.support),
      numOccurrences(other.numOccurrences),
      weight(other.weight) {
  if (other.occurrences != nullptr) {
    // Each copy owns its own array. numOccurrences entries are read from the source, so that count
    // must not exceed the length of its array. Zeroing is skipped because the next line fills
    // every entry.
    occurrences = std::make_unique_for_overwrite<uint32_t[]>(numOccurrences);
    std::copy_n(other.occurrences.get(), numOccurrences, occurrences.get());
  }
}

ItemSet::~ItemSet() = default;

void ItemSet::InitCounters(uint32_t usageCount, uint32_t support, uint32_t numOccurrences,
                           uint32_t* occurrences) {
  this->usageCount = usageCount;
  prevUsageCount = usageCount;
  this->support = support;
  this->numOccurrences = numOccurrences;
  // Frees an array held before. The new one is released with delete[], so it must come from new[].
  this->occurrences.reset(occurrences);
}

void ItemSet::SetWeight(double value) { weight = value; }

void ItemSet::RemoveItemFromSet(uint32_t) {
  // The default Clear removes items through this method, so a representation that overrides
  // neither can only clear an empty set.
  throw std::string("ItemSet::RemoveItemFromSet - Not implemented.");
}

void ItemSet::FillHerUp(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) AddItemToSet(i);
}

void ItemSet::Clear() {
  const uint32_t count = GetLength();
  // The items are listed before the loop because removing them changes the set being listed.
  const std::unique_ptr<uint32_t[]> values(GetValues());
  for (uint32_t i = 0; i < count; ++i) RemoveItemFromSet(values[i]);
}

ItemSet* ItemSet::Difference(const ItemSet* other) const {
  ItemSet* result = Clone();
  result->Remove(other);
  return result;
}

std::string ItemSet::ToLabelString(const ItemLabelTable& labels) const {
  const uint32_t count = GetLength();
  const std::unique_ptr<uint32_t[]> values(GetValues());
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    auto label = labels.find(values[i]);
    // An item without a label adds no text but keeps its separator: with labels a and c for items
    // 1 and 3 only, {1, 2, 3} gives two spaces between a and c.
    if (label != labels.end()) text += label->second;
  }
  return text;
}

iterator_handle ItemSet::Begin() const {
  return iterator_handle(new array_iterator(this, 0, GetLength(), GetValues()));
}

iterator_handle ItemSet::End() const {
  return iterator_handle(new array_iterator(this, GetLength(), GetLength(), GetValues()));
}

void ItemSet::TranslateItems(uint32_t* items, uint32_t count, uint32_t flags,
                             const ItemCodeTranslator* translator) {
  const bool atoB = (flags & ItemSetStringTranslateAtoB) != 0;
  const bool btoA = (flags & ItemSetStringTranslateBtoA) != 0;
  // With neither direction or both requested, the items stay untouched, and the sort flag has no
  // effect either. Flags 12 translate A to B and then sort; flags 4 alone do nothing.
  if (translator == nullptr || atoB == btoA) return;
  for (uint32_t i = 0; i < count; ++i) {
    items[i] = atoB ? translator->TranslateAtoB(items[i]) : translator->TranslateBtoA(items[i]);
  }
  // Translated codes need not keep the ascending order of the originals.
  if ((flags & ItemSetStringSortTranslated) != 0 && count > 1) std::sort(items, items + count);
}

namespace {

// Items and counters are written as signed decimals.
void AppendSigned(std::string& text, uint32_t value) {
  // The longest result, -2147483648, takes 11 characters. to_chars writes no terminator, so the
  // end comes from result.ptr. The value 0xFFFFFFFF appears as -1.
  char digits[12];
  auto result = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(value));
  text.append(digits, result.ptr);
}

}  // namespace

std::string ItemSet::FormatItems(const uint32_t* items, uint32_t count, uint32_t flags) const {
  std::string text;
  text.reserve(count * 4 + 16);
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    AppendSigned(text, items[i]);
  }
  const bool withUsage = (flags & ItemSetStringUsageCount) != 0;
  const bool withSupport = (flags & ItemSetStringSupport) != 0;
  // For items 3 and 7, usage count 5 and support 9, both flags give "3 7 (5,9)" and the support
  // flag alone gives "3 7 (9)".
  if (withUsage || withSupport) {
    text += " (";
    AppendSigned(text, withUsage ? usageCount : support);
    if (withUsage && withSupport) {
      text += ',';
      AppendSigned(text, support);
    }
    text += ')';
  }
  return text;
}

ItemSet* ItemSet::Create(ItemSetType type, const uint32_t* values, uint32_t numValues,
                         uint32_t alphabetLength, uint32_t usageCount, uint32_t support,
                         uint32_t numOccurrences, uint32_t* occurrences) {
  // The caller owns the returned set. An unknown type throws before any set has taken over
  // occurrences, so that array then still belongs to the caller.
  switch (type) {
    case ItemSetTypeBAI32:
      return new BAI32ItemSet(values, numValues, alphabetLength, usageCount, support,
                              numOccurrences, occurrences);
    case ItemSetTypeUint8:
      return new UintItemSet<uint8_t>(values, numValues, usageCount, support, numOccurrences,
                                      occurrences);
    case ItemSetTypeUint16:
      return new UintItemSet<uint16_t>(values, numValues, usageCount, support, numOccurrences,
                                       occurrences);
    case ItemSetTypeUint32:
      return new UintItemSet<uint32_t>(values, numValues, usageCount, support, numOccurrences,
                                       occurrences);
    case ItemSetTypeBM64:
      return new BMItemSet<64>(values, numValues, usageCount, support, numOccurrences,
                               occurrences);
    case ItemSetTypeBM128:
      return new BMItemSet<128>(values, numValues, usageCount, support, numOccurrences,
                                occurrences);
    case ItemSetTypeBM256:
      return new BMItemSet<256>(values, numValues, usageCount, support, numOccurrences,
                                occurrences);
    default:
      throw std::string("ItemSet::Create - Wrong ItemSetType.");
  }
}

uint32_t ItemSet::MemUsage(const ItemSetSizes* database) {
  const uint32_t maxSetLength = database->GetMaxSetLength();
  // The array types grow with the longest set: 16-bit items and a maximum length of 10 give 2 * 10
  // + 88 = 108. The fixed bitmap figures repeat those in BMItemSet::MemUsage, so change both
  // together.
  switch (database->GetItemSetType()) {
    case ItemSetTypeUint8:
      return maxSetLength + 88;
    case ItemSetTypeUint16:
      return 2 * maxSetLength + 88;
    case ItemSetTypeUint32:
      return 4 * maxSetLength + 88;
    case ItemSetTypeBM64:
      return 120;
    case ItemSetTypeBM128:
      return 132;
    case ItemSetTypeBM256:
      return 156;
    case ItemSetTypeBAI32:
      return 4 * BAI32ItemSet::NumWordsFor(database->GetAlphabetSize()) + 96;
    default:
      throw std::string("ItemSet::MemUsage - Wrong ItemSetType.");
  }
}

// Dispatches on the type of a, so b must have the same representation.
int8_t CompareItemSets(const ItemSet* a, const ItemSet* b) { return a->Compare(b); }
