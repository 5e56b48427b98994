// Behaviour every representation shares, checked once for all seven through ItemSet::Create.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "db/ItemTranslator.h"
#include "itemstructs/ItemSet.h"
#include "ItemSetTestUtil.h"

using itemsettest::kAlphabet;
using itemsettest::Make;
using itemsettest::Range;
using itemsettest::Values;
using Items = std::vector<uint32_t>;

namespace {

// How a representation sets the counters of its results and orders its sets.
template <ItemSetType T, bool IntersectionKeeps, bool UnionKeeps, bool SupportSuffixBoth,
          bool BitmapOrder>
struct Rep {
  static constexpr ItemSetType type = T;
  // True when Intersection hands on usage, support and id of its left operand; false when the
  // result starts with usage 1, support 1 and no id.
  static constexpr bool intersectionKeepsCounters = IntersectionKeeps;
  // The same choice for Union. The fixed bitmaps keep the counters here although their
  // intersections reset them, so the two flags cannot be merged.
  static constexpr bool unionKeepsCounters = UnionKeeps;
  // True when flag 2 of ToString prints usage and support together, false when it prints the
  // support alone.
  static constexpr bool supportSuffixHasBoth = SupportSuffixBoth;
  // Selects which of the two reference orders below Compare has to agree with.
  static constexpr bool bitmapOrder = BitmapOrder;
};

using Uint8 = Rep<ItemSetTypeUint8, false, false, false, false>;
using Uint16 = Rep<ItemSetTypeUint16, false, false, false, false>;
using Uint32 = Rep<ItemSetTypeUint32, false, false, false, false>;
using BM64 = Rep<ItemSetTypeBM64, false, true, false, true>;
using BM128 = Rep<ItemSetTypeBM128, false, true, false, true>;
using BM256 = Rep<ItemSetTypeBM256, false, true, false, true>;
using BAI32 = Rep<ItemSetTypeBAI32, true, true, true, false>;

// GoogleTest asks this class for the suffix of each instantiated suite, so a failure shows a name
// such as bm64 instead of a running number.
struct RepNames {
  template <class R>
  static std::string GetName(int) {
    return ItemSetTypeToString(R::type);
  }
};

template <class R>
class ItemSetContract : public ::testing::Test {
 protected:
  // Builds a set of the representation under test. Items passed here must stay below 64, because
  // the narrowest bitmap throws on 64 and above, even though the alphabet given is 70.
  static std::unique_ptr<ItemSet> Of(const Items& values, uint32_t usage = 0,
                                     uint32_t support = 1) {
    return Make(R::type, values, kAlphabet, usage, support);
  }
};

using AllRepresentations = ::testing::Types<Uint8, Uint16, Uint32, BM64, BM128, BM256, BAI32>;
// Runs each TYPED_TEST below once per type in the list. The test bodies reach Of through this->
// because the fixture is a template that depends on the type.
TYPED_TEST_SUITE(ItemSetContract, AllRepresentations, RepNames);

// Reference order of the value arrays (and bitmap arrays): lexicographic over the items.
int LexicographicOrder(const Items& a, const Items& b) {
  // Reduces the order to exactly -1, 0 or 1, which lets the tests compare results for equality and
  // not just for their sign. A proper prefix counts as smaller.
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return -1;
  return a == b ? 0 : 1;
}

// Reference order of the fixed bitmaps: the set holding the smallest item that only one of
// the two has comes first.
int BitmapOrder(const Items& a, const Items& b) {
  Items diff;
  // Both inputs must be sorted, here and for the binary search below. For {0, 5, 33} against {0,
  // 5} the difference is {33}; it belongs to the first set, so the result is -1 where the
  // lexicographic order gives 1.
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(diff));
  if (diff.empty()) return 0;
  return std::binary_search(a.begin(), a.end(), diff[0]) ? -1 : 1;
}

Items RandomItems(std::mt19937& random, uint32_t limit) {
  // Each item is kept with a chance of density in 4, so 4 gives the full set, just as 0 gives the
  // empty one. Items come out in ascending order, as the reference algorithms require.
  const uint32_t density = random() % 5;  // 0 gives the empty set now and then
  Items items;
  for (uint32_t v = 0; v < limit; ++v) {
    if (random() % 4 < density) items.push_back(v);
  }
  return items;
}

}  // namespace

TYPED_TEST(ItemSetContract, BuildsFromUnorderedValues) {
  // Items 31, 32 and 33 sit on both sides of the first word boundary, and 0 and 63 are the outer
  // limits of the narrowest bitmap.
  auto set = this->Of({33, 2, 63, 0, 31, 32});
  EXPECT_EQ(set->GetType(), TypeParam::type);
  EXPECT_EQ(set->GetLength(), 6u);
  EXPECT_EQ(Values(*set), (Items{0, 2, 31, 32, 33, 63}));
  for (uint32_t item : {0u, 2u, 31u, 32u, 33u, 63u}) EXPECT_TRUE(set->IsItemInSet(item)) << item;
  for (uint32_t item : {1u, 30u, 34u, 62u}) EXPECT_FALSE(set->IsItemInSet(item)) << item;
  EXPECT_EQ(this->Of({})->GetLength(), 0u);
}

TYPED_TEST(ItemSetContract, AddAndRemoveKeepTheCount) {
  struct Step {
    bool add;
    uint32_t item;
    Items expected;
  };
  // The steps build on each other: each expected list is the state after all steps up to that row.
  // They cover inserting at the front, in the middle and at the back, and removing an item that is
  // not there.
  const Step steps[] = {
      {true, 5, {2, 5, 7}},     {true, 3, {2, 3, 5, 7}},  {true, 40, {2, 3, 5, 7, 40}},
      {false, 4, {2, 3, 5, 7, 40}}, {false, 2, {3, 5, 7, 40}}, {false, 40, {3, 5, 7}},
      {true, 0, {0, 3, 5, 7}},  {false, 7, {0, 3, 5}},
  };
  auto set = this->Of({7, 2, 5});
  for (const Step& step : steps) {
    if (step.add) {
      set->AddItemToSet(step.item);
    } else {
      set->RemoveItemFromSet(step.item);
    }
    EXPECT_EQ(Values(*set), step.expected) << (step.add ? "add " : "remove ") << step.item;
    EXPECT_EQ(set->GetLength(), step.expected.size());
  }
  auto empty = this->Of({});
  // Removing from an empty set must not touch the length, since an unsigned count taken below zero
  // would wrap to a huge value.
  empty->RemoveItemFromSet(3);
  EXPECT_EQ(empty->GetLength(), 0u);
  empty->AddItemToSet(9);
  EXPECT_EQ(Values(*empty), (Items{9}));
}

TYPED_TEST(ItemSetContract, TwoSetOperationsMatchSetAlgebra) {
  struct Case {
    Items a, b;
  };
  // The cases cover empty operands, overlap, a true subset, a near miss, neighbours across a word
  // boundary, and equal sets.
  const Case cases[] = {
      {{}, {}},
      {{1, 2, 3}, {2, 3, 4}},
      {{2, 5, 7}, {2, 7}},
      {{2, 5, 7}, {2, 8}},
      {{0, 31}, {32, 63}},
      {{0, 33, 63}, {0, 33, 63}},
      {{}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.a) + " vs " + ::testing::PrintToString(c.b));
    auto a = this->Of(c.a);
    auto b = this->Of(c.b);
    Items common, all, rest;
    // The reference results come from the standard algorithms, which need sorted lists; the items
    // in the table are therefore written in ascending order.
    std::set_intersection(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), std::back_inserter(common));
    std::set_union(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), std::back_inserter(all));
    std::set_difference(c.a.begin(), c.a.end(), c.b.begin(), c.b.end(), std::back_inserter(rest));
    EXPECT_EQ(a->Equals(b.get()), c.a == c.b);
    EXPECT_EQ(a->Intersects(b.get()), !common.empty());
    // The first set contains the second when the common part is the whole second set. {2, 5, 7}
    // against {2, 8} shares just {2}, so the answer is false, while an empty second set is
    // contained in any set.
    EXPECT_EQ(a->Contains(b.get()), common == c.b);
    // The three operations return a new set that belongs to the caller, hence the unique_ptr
    // around each result.
    std::unique_ptr<ItemSet> intersection(a->Intersection(b.get()));
    EXPECT_EQ(Values(*intersection), common);
    EXPECT_EQ(intersection->GetLength(), common.size());
    std::unique_ptr<ItemSet> united(a->Union(b.get()));
    EXPECT_EQ(Values(*united), all);
    EXPECT_EQ(united->GetLength(), all.size());
    std::unique_ptr<ItemSet> difference(a->Difference(b.get()));
    EXPECT_EQ(Values(*difference), rest);
    EXPECT_EQ(Values(*a), c.a) << "operands stay unchanged";

    auto inPlace = this->Of(c.a);
    inPlace->Remove(b.get());
    EXPECT_EQ(Values(*inPlace), rest);
    EXPECT_EQ(inPlace->GetLength(), rest.size());
    // This works on the result of Remove, not on the original items. {1, 2, 3} minus {2, 3, 4}
    // leaves {1}, and uniting then gives {1, 2, 3, 4}, so the count has to be right after both
    // steps.
    inPlace->Unite(b.get());
    Items restAndB;
    std::set_union(rest.begin(), rest.end(), c.b.begin(), c.b.end(), std::back_inserter(restAndB));
    EXPECT_EQ(Values(*inPlace), restAndB);
    EXPECT_EQ(inPlace->GetLength(), restAndB.size());
  }
}

// Random sets against a reference model, so word boundaries and dense bytes get exercised.
TYPED_TEST(ItemSetContract, RandomSetsAgreeWithReference) {
  // A fixed seed, so each representation meets the same 300 pairs and a failing round can be
  // repeated.
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    const Items x = RandomItems(random, 64);
    const Items y = RandomItems(random, 64);
    auto a = this->Of(x);
    auto b = this->Of(y);
    ASSERT_EQ(Values(*a), x);
    // Ranks count from 0 in ascending item order, so the value at rank i must equal the i-th entry
    // of the sorted list.
    for (uint32_t i = 0; i < x.size(); ++i) ASSERT_EQ(a->GetValue(i), x[i]) << "index " << i;

    const int expected = TypeParam::bitmapOrder ? BitmapOrder(x, y) : LexicographicOrder(x, y);
    ASSERT_EQ(a->Compare(b.get()), expected) << ::testing::PrintToString(x) << " vs "
                                             << ::testing::PrintToString(y);
    // Swapping the operands must flip the sign exactly, and equal sets must give 0 both ways.
    ASSERT_EQ(CompareItemSets(b.get(), a.get()), -expected);

    Items common;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(common));
    std::unique_ptr<ItemSet> intersection(a->Intersection(b.get()));
    ASSERT_EQ(Values(*intersection), common);
    ASSERT_EQ(intersection->GetLength(), common.size());
    // Changes the first set in place, so the comparisons and the intersection with its original
    // items have to come before this line.
    a->Unite(b.get());
    Items all;
    std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(all));
    ASSERT_EQ(a->GetLength(), all.size());
    // The first set now holds the union, and taking the second away leaves the same items as x
    // minus y, which is why the reference below is computed from the original lists.
    a->Remove(b.get());
    Items rest;
    std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(rest));
    ASSERT_EQ(Values(*a), rest);
    ASSERT_EQ(a->GetLength(), rest.size());
  }
}

TYPED_TEST(ItemSetContract, CompareIsZeroExactlyForEqualSets) {
  auto a = this->Of({0, 5, 33});
  std::unique_ptr<ItemSet> copy(a->Clone());
  EXPECT_EQ(a->Compare(copy.get()), 0);
  // The one pair here on which the two orders disagree: the longer set goes first in bitmap order
  // and last in lexicographic order.
  EXPECT_EQ(a->Compare(this->Of({0, 5}).get()), TypeParam::bitmapOrder ? -1 : 1);
  EXPECT_EQ(this->Of({1})->Compare(this->Of({0}).get()), 1);
  EXPECT_EQ(this->Of({})->Compare(this->Of({}).get()), 0);
}

TYPED_TEST(ItemSetContract, ResultCountersFollowTheRepresentation) {
  // The first set gets usage 4, support 7 and id 11, all different from the second set and from
  // the defaults, so the origin of each counter in a result can be told.
  auto a = this->Of({1, 2, 3}, 4, 7);
  a->SetId(11);
  auto b = this->Of({2, 3, 4}, 5, 9);
  std::unique_ptr<ItemSet> intersection(a->Intersection(b.get()));
  std::unique_ptr<ItemSet> united(a->Union(b.get()));
  std::unique_ptr<ItemSet> difference(a->Difference(b.get()));
  struct Expect {
    const ItemSet* set;
    bool keeps;
  };
  // Difference keeps the counters of the left operand in all seven representations, so it needs no
  // flag in Rep.
  for (const Expect& e : {Expect{intersection.get(), TypeParam::intersectionKeepsCounters},
                          Expect{united.get(), TypeParam::unionKeepsCounters},
                          Expect{difference.get(), true}}) {
    EXPECT_EQ(e.set->GetSupport(), e.keeps ? 7u : 1u);
    EXPECT_EQ(e.set->GetUsageCount(), e.keeps ? 4u : 1u);
    EXPECT_EQ(e.set->GetPrevUsageCount(), e.keeps ? 4u : 1u);
    EXPECT_EQ(e.set->GetId(), e.keeps ? 11u : Pattern::NoId);
    // Occurrences and references are not part of the choice: a result starts without occurrences
    // and with a reference count of 1, whether it keeps the counters or not.
    EXPECT_EQ(e.set->GetNumOccurrences(), 0u);
    EXPECT_EQ(e.set->GetRefCount(), 1);
  }
}

TYPED_TEST(ItemSetContract, GetValueFindsEveryRankOfFilledSets) {
  // The sizes lie around the byte and word edges, with 0 for an empty result and 64 for the full
  // narrowest bitmap.
  for (uint32_t n : {0u, 1u, 8u, 31u, 32u, 33u, 40u, 64u}) {
    // Item 50 must vanish when n is 50 or less, which shows that filling replaces the old content
    // instead of adding to it.
    auto set = this->Of({50});
    set->FillHerUp(n);
    EXPECT_EQ(set->GetLength(), n);
    EXPECT_EQ(Values(*set), Range(0, n)) << "n " << n;
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(set->GetValue(i), i) << "n " << n;
  }
}

TYPED_TEST(ItemSetContract, ClearEmptiesAndTheSetStaysUsable) {
  auto set = this->Of({1, 40, 63});
  set->Clear();
  EXPECT_EQ(set->GetLength(), 0u);
  EXPECT_FALSE(set->IsItemInSet(40));
  // Adding after Clear shows that the emptied set counts from zero again and has kept no stale
  // item.
  set->AddItemToSet(3);
  EXPECT_EQ(Values(*set), (Items{3}));
  EXPECT_EQ(set->GetLength(), 1u);
}

TYPED_TEST(ItemSetContract, ValuesInFillsExactlyTheLength) {
  auto set = this->Of({63, 0, 32});
  // The buffer is longer than the set and filled with 7, so the last two entries reveal any write
  // past the three items.
  uint32_t dest[5] = {7, 7, 7, 7, 7};
  set->GetValuesIn(dest);
  EXPECT_EQ(Items(dest, dest + 5), (Items{0, 32, 63, 7, 7}));
}

TYPED_TEST(ItemSetContract, CountsAndWeightsVisitEveryItem) {
  auto set = this->Of({0, 9, 40});
  int32_t counts[64] = {};
  // Item 9 starts at 5 to show that counts are added to and not overwritten: 5 + 2 - 1 = 6, while
  // the other two items end at 1 and the remaining 61 entries stay 0.
  counts[9] = 5;
  set->AddToItemCounts(counts, 2);
  set->AddToItemCounts(counts, -1);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[9], 6);
  EXPECT_EQ(counts[40], 1);
  EXPECT_EQ(std::count(std::begin(counts), std::end(counts), 0), 61);

  double weights[64] = {};
  weights[0] = 0.5;
  weights[9] = 0.25;
  weights[40] = 2.0;
  // Item 1 is not in the set, so its large weight would spoil the sum if it were visited. The
  // expected value is 0.5 + 0.25 + 2.0 = 2.75.
  weights[1] = 100.0;
  EXPECT_DOUBLE_EQ(set->CalcWeight(weights), 2.75);
  EXPECT_EQ(set->GetWeight(), 0.0) << "CalcWeight does not store";
  set->SetWeight(1.5);
  EXPECT_EQ(set->GetWeight(), 1.5);
}

TYPED_TEST(ItemSetContract, ToStringFlagsAndTranslation) {
  // b = 5a mod 64 and a = 13b mod 64: a permutation that differs from its inverse.
  Items a = Range(0, 64), b;
  // 5 and 13 are inverse modulo 64, as 5 * 13 = 65 leaves 1. Item 1 becomes 5 in one direction and
  // 13 in the other, so a mix-up of the directions is visible in the text.
  for (uint32_t v : a) b.push_back(5 * v % 64);
  const ItemTranslator translator(a.data(), b.data(), 64);
  const std::string supportSuffix = TypeParam::supportSuffixHasBoth ? " (2,9)" : " (9)";
  struct Case {
    Items items;
    uint32_t flags;
    const ItemTranslator* translator;
    std::string expected;
  };
  // Flag 1 adds the usage, 2 the support and both together the pair. Flag 8 translates from a to b
  // and 16 the other way, and together they cancel out. Flag 4 sorts after translating: {1, 13}
  // becomes "5 1" with 8 alone and "1 5" with 4 added. Without a translator the items are printed
  // as they are.
  const Case cases[] = {
      {{1, 5, 7}, 0, nullptr, "1 5 7"},
      {{1, 5, 7}, 1, nullptr, "1 5 7 (2)"},
      {{1, 5, 7}, 2, nullptr, "1 5 7" + supportSuffix},
      {{1, 5, 7}, 3, nullptr, "1 5 7 (2,9)"},
      {{}, 0, nullptr, ""},
      {{}, 2, nullptr, supportSuffix},
      {{1, 13}, 8, &translator, "5 1"},
      {{1, 13}, 8 | 4, &translator, "1 5"},
      {{1, 2}, 16, &translator, "13 26"},
      {{1, 13}, 8 | 16, &translator, "1 13"},
      {{1, 13}, 8 | 4, nullptr, "1 13"},
      {{13}, 8 | 4 | 3, &translator, "1 (2,9)"},
  };
  for (const Case& c : cases) {
    auto set = this->Of(c.items, 2, 9);
    EXPECT_EQ(set->ToString(c.flags, c.translator), c.expected) << "flags " << c.flags;
  }
  auto unknown = this->Of({1});
  // This translator knows a single pair, 0 to 0, so item 1 has no translation and ToString must
  // throw.
  const ItemTranslator small(a.data(), b.data(), 1);
  EXPECT_THROW(unknown->ToString(16, &small), std::string);
  // A failed translation must not spoil the next call on the same set.
  EXPECT_EQ(unknown->ToString(0, nullptr), "1");
}

TYPED_TEST(ItemSetContract, IteratorsWalkBothWays) {
  // The lists include a single item, an empty set, where Begin already equals the end, and a full
  // 64-item set that crosses the word boundary.
  for (const Items& items : {Items{3, 40, 63}, Items{3}, Items{}, Range(0, 64)}) {
    SCOPED_TRACE(::testing::PrintToString(items));
    auto set = this->Of(items);
    Items forward;
    const iterator_handle end = set->End();
    for (iterator_handle it = set->Begin(); !(it == end); ++it) {
      // Stops the loop with a failure if the iterator hands out more items than the set has, so a
      // missed end cannot run forever.
      ASSERT_LT(forward.size(), items.size());
      forward.push_back(*it);
    }
    EXPECT_EQ(forward, items);
    // Reading at the end is allowed and gives this marker value instead of an item.
    EXPECT_EQ(*end, 0xFFFFFFFFu);

    Items backward;
    iterator_handle it = set->End();
    // Going backwards starts at the end, and a step before the first item leads to the end again.
    // The same comparison therefore closes both loops.
    for (--it; !(it == end); --it) {
      ASSERT_LT(backward.size(), items.size());
      backward.push_back(*it);
    }
    EXPECT_EQ(backward, Items(items.rbegin(), items.rend()));
    EXPECT_EQ(*it, 0xFFFFFFFFu);
  }
}

TYPED_TEST(ItemSetContract, IteratorStopsAtEndAndClonesIndependently) {
  auto set = this->Of({3, 40});
  iterator_handle it = set->Begin();
  ++it;
  // The copy stays on item 40 at position 1 while the original moves on to the end and tries to
  // pass it.
  iterator_handle copy(it.Get()->Clone());
  ++it;
  EXPECT_TRUE(it == set->End());
  ++it;
  EXPECT_TRUE(it == set->End()) << "++ at the end stays there";
  EXPECT_EQ(*it, 0xFFFFFFFFu);
  EXPECT_EQ(*copy, 40u);
  EXPECT_EQ(copy.Get()->position, 1u);
  EXPECT_FALSE(copy == it);
}

TYPED_TEST(ItemSetContract, CloneIsDeep) {
  // Allocated with new[] because Create takes the array over; the test itself must not delete it.
  uint32_t* occurrences = new uint32_t[3]{4, 5, 6};
  // The temporary item list dies at the end of this statement, so Create has to copy the values
  // during the call, unlike the occurrences, which it adopts.
  std::unique_ptr<ItemSet> set(
      ItemSet::Create(TypeParam::type, Items{2, 33}.data(), 2, kAlphabet, 3, 8, 3, occurrences));
  set->SetId(77);
  set->SetWeight(0.75);
  std::unique_ptr<ItemSet> clone(set->Clone());
  EXPECT_EQ(clone->GetType(), TypeParam::type);
  EXPECT_EQ(clone->GetUsageCount(), 3u);
  EXPECT_EQ(clone->GetPrevUsageCount(), 3u);
  EXPECT_EQ(clone->GetSupport(), 8u);
  EXPECT_EQ(clone->GetId(), 77u);
  EXPECT_EQ(clone->GetWeight(), 0.75);
  EXPECT_EQ(clone->GetRefCount(), 1);
  ASSERT_EQ(clone->GetNumOccurrences(), 3u);
  // The clone needs an occurrence array of its own, as each set owns the one it holds.
  EXPECT_NE(clone->GetOccurrences(), set->GetOccurrences());
  EXPECT_EQ(Items(clone->GetOccurrences(), clone->GetOccurrences() + 3), (Items{4, 5, 6}));

  // Changes one side and checks the other: shared storage would make 9 appear in the original or 2
  // disappear from it.
  clone->AddItemToSet(9);
  clone->RemoveItemFromSet(2);
  EXPECT_EQ(Values(*set), (Items{2, 33}));
  // Destroys the original first, so a clone that still pointed into it would now read released
  // memory.
  set.reset();
  EXPECT_EQ(Values(*clone), (Items{9, 33})) << "the clone outlives its original";
}

TEST(ItemSetMemUsage, PerSetFigures) {
  const struct {
    ItemSetType type;
    // Value arrays take 1, 2 or 4 bytes an item plus 88. The bitmaps have a fixed size, and the
    // bitmap array follows its alphabet, not its items.
    uint32_t expected;
  } cases[] = {
      {ItemSetTypeUint8, 3 + 88},  {ItemSetTypeUint16, 6 + 88}, {ItemSetTypeUint32, 12 + 88},
      {ItemSetTypeBM64, 120},      {ItemSetTypeBM128, 132},     {ItemSetTypeBM256, 156},
      {ItemSetTypeBAI32, 3 * 4 + 96},  // 70 items: three words
  };
  for (const auto& c : cases) {
    auto set = Make(c.type, {1, 2, 3});
    EXPECT_EQ(set->MemUsage(), c.expected) << ItemSetTypeToString(c.type);
    set->AddItemToSet(4);
    // Relies on the three value array types being neighbours in the enum, with the bitmap types
    // outside that range. For those three a fourth item must raise the figure; for the bitmaps it
    // must not.
    const bool grows = c.type >= ItemSetTypeUint8 && c.type <= ItemSetTypeUint32;
    EXPECT_EQ(set->MemUsage() > c.expected, grows) << ItemSetTypeToString(c.type);
  }
}
