/*
 * Ranks, sorts and shuffles arrays of item set pointers, and translates orders to and from short
 * codes. MergeSortItemSets hands ItemSetComesBefore to the merge sort; that function compares
 * level by level, where 0 means a tie and moves on to the next level. The code and description
 * tables are indexed by the numeric value of IscOrderType, so a change to the enum's numbers has
 * to be made in both tables as well.
 */
#include <cmath>
#include <cstdlib>
#include <utility>

#include "isc/IscOrderType.h"
#include "isc/ItemSetOrder.h"
#include "itemstructs/ItemSet.h"
#include "itemstructs/ItemSetMergeSort.h"
#include "support/Random.h"

namespace {

// NoOrder and UnknownOrder share "u", so a written code cannot tell them apart.
const char* const kOrderCodes[] = {"u", "u", "d",  "a", "al", "as", "aq",
                                   "r", "z", "x",  "q", "j",  "jr"};

// Three-way helpers: negative when a comes before b on that level.
int Desc(uint64_t a, uint64_t b) { return a > b ? -1 : (a < b ? 1 : 0); }
int Asc(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
// Supports of binned databases reach 2^31 and more: area and difference need 64 bits.
uint64_t Area(const ItemSet* s) { return uint64_t{s->GetSupport()} * s->GetLength(); }
// The distance between length and support, 0 for a perfect square. The subtraction is done in
// signed 64 bits because support is often the larger one.
uint64_t Squareness(const ItemSet* s) {
  return static_cast<uint64_t>(
      std::llabs(int64_t{s->GetLength()} - int64_t{s->GetSupport()}));
}
// NaN compares equal on both sides, as neither < nor > holds.
int WeightAscCmp(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Shared tail of the weight orders, and the whole of LengthDescSupportDesc.
int LevelsLenDescSupDescItems(const ItemSet* a, const ItemSet* b) {
  if (int c = Desc(a->GetLength(), b->GetLength())) return c;
  if (int c = Desc(a->GetSupport(), b->GetSupport())) return c;
  return CompareItemSets(a, b);
}

}  // namespace

std::string IscOrderTypeToCode(IscOrderType order) {
  // Orders 13 to 15 have no table entry; they are written as "u" and read back as UnknownOrder.
  if (order < 1 || order > 12) return "u";
  return kOrderCodes[order];
}

std::string IscOrderTypeDescription(IscOrderType order) {
  static const char* const descriptions[] = {
      "",
      "",
      "support and descending on length",
      "support and ascending on length",
      "area and descending on length",
      "area and descending on support",
      "area and descending on squareness",
      "",
      "length ascending and support descending",
      "length and support descending",
      "length and support ascending",
      "vage vorsel-sortering",
      "vage vorsel-sortering in reverse",
  };
  if (order < 0 || order > 12) return "";
  return descriptions[order];
}

IscOrderType IscOrderTypeFromCode(const std::string& code) {
  // Starts at 2 so that "u" matches nothing and falls through to UnknownOrder, like any
  // unrecognised code.
  for (int32_t order = 2; order <= 12; ++order)
    if (code == kOrderCodes[order]) return static_cast<IscOrderType>(order);
  return UnknownOrder;
}

bool ItemSetComesBefore(const ItemSet* a, const ItemSet* b, IscOrderType order) {
  int c = 0;
  switch (order) {
    // This order and the three area orders do not compare items, so sets equal on both levels come
    // out in the reverse of their input order.
    case SupportDescLengthAsc:
      if (!(c = Desc(a->GetSupport(), b->GetSupport()))) c = Asc(a->GetLength(), b->GetLength());
      break;
    case AreaDescLengthDesc:
      if (!(c = Desc(Area(a), Area(b)))) c = Desc(a->GetLength(), b->GetLength());
      break;
    case AreaDescSupportDesc:
      if (!(c = Desc(Area(a), Area(b)))) c = Desc(a->GetSupport(), b->GetSupport());
      break;
    case AreaDescSquareness:
      // Length 4 with support 6 and length 3 with support 8 both have area 24; their distances are
      // 2 and 5, so the first one comes first.
      if (!(c = Desc(Area(a), Area(b)))) c = Asc(Squareness(a), Squareness(b));
      break;
    case LengthAscSupportDesc:
      if (!(c = Asc(a->GetLength(), b->GetLength())))
        if (!(c = Desc(a->GetSupport(), b->GetSupport()))) c = CompareItemSets(a, b);
      break;
    case LengthDescSupportDesc:
      c = LevelsLenDescSupDescItems(a, b);
      break;
    case LengthAscSupportAsc:
      if (!(c = Asc(a->GetLength(), b->GetLength())))
        if (!(c = Asc(a->GetSupport(), b->GetSupport()))) c = CompareItemSets(a, b);
      break;
    case WeightAsc:
      if (!(c = WeightAscCmp(a->GetWeight(), b->GetWeight()))) c = LevelsLenDescSupDescItems(a, b);
      break;
    case WeightDesc:
      // Swapping the arguments reverses the weight level only; ties are ranked just as in
      // WeightAsc.
      if (!(c = WeightAscCmp(b->GetWeight(), a->GetWeight()))) c = LevelsLenDescSupDescItems(a, b);
      break;
    case ItemOrderAsc:
      c = CompareItemSets(a, b);
      break;
    case ItemOrderDesc:
      c = -CompareItemSets(a, b);
      break;
    case IdAsc:
      if (a->GetId() != b->GetId()) return a->GetId() < b->GetId();
      c = CompareItemSets(a, b);
      break;
    default:  // 2 and every order without a comparison of its own
      if (!(c = Desc(a->GetSupport(), b->GetSupport())))
        if (!(c = Desc(a->GetLength(), b->GetLength()))) c = CompareItemSets(a, b);
      break;
  }
  // A full tie gives false whichever way round the two sets are passed, as a strict ordering
  // requires.
  return c < 0;
}

void MergeSortItemSets(ItemSet** itemSets, uint32_t count, IscOrderType order) {
  MergeSortReversingTies(itemSets, count, [order](const ItemSet* a, const ItemSet* b) {
    return ItemSetComesBefore(a, b, order);
  });
}

void SwapRandomPairs(ItemSet** itemSets, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    // Two separate statements fix the order of the draws, which replaying a seed depends on. Both
    // may draw the same index, and that swap changes nothing.
    uint32_t i = RandomIndex(count);
    uint32_t j = RandomIndex(count);
    std::swap(itemSets[i], itemSets[j]);
  }
}

// The returned seed repeats the shuffle only for the same count and the same starting order.
uint32_t ShuffleItemSets(ItemSet** itemSets, uint32_t count) {
  uint32_t seed = SeedRandomFromClock();
  SwapRandomPairs(itemSets, count);
  return seed;
}

void SortItemSetArray(ItemSet** itemSets, uint32_t count, IscOrderType order) {
  // Has to be caught before the merge sort, whose comparison would rank RandomOrder as
  // SupportDescLengthDesc. UnknownOrder does go that way.
  if (order == RandomOrder) {
    ShuffleItemSets(itemSets, count);
    return;
  }
  if (order == NoOrder || count == 0) return;
  MergeSortItemSets(itemSets, count, order);
}
