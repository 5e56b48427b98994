/*
 * Pins down the exact sequence that each item set order produces, including ties, and the order
 * codes and console messages that go with it. Most tests build sets that they own through
 * unique_ptr, sort an array of raw pointers to them, and compare positions. The shuffle is checked
 * by replaying it from its seed. The collection tests at the end run the same sorting through
 * ItemSetCollection::Sort, where the recorded order and the ownership of each slot must follow
 * along.
 */
#include <cmath>
#include <limits>

#include "IscTestSupport.h"
#include "isc/IscOrderType.h"
#include "isc/ItemSetCollection.h"
#include "isc/ItemSetOrder.h"
#include "support/Random.h"
#include "support/Verbosity.h"

using isctest::MakeSet;

namespace {

// Six sets whose supports, lengths, areas, squareness, weights, ids and items separate the
// orders; sets 0 and 5 agree on everything but their items.
//   0 {1,2}          s5 l2 a10   w.5  id30
//   1 {1,2,3}        s5 l3 a15   w.5  id10
//   2 {4,5,6,7,8,10} s2 l6 a12   w.25 id20
//   3 {2,9,11}       s4 l3 a12   w.75 id10
//   4 {7}            s10 l1 a10  w.5  id40
//   5 {1,3}          s5 l2 a10   w.5  id30
class SortFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::vector<uint32_t>> items = {{1, 2}, {1, 2, 3}, {4, 5, 6, 7, 8, 10},
                                                      {2, 9, 11}, {7}, {1, 3}};
    const uint32_t supports[] = {5, 5, 2, 4, 10, 5};
    const double weights[] = {0.5, 0.5, 0.25, 0.75, 0.5, 0.5};
    const uint64_t ids[] = {30, 10, 20, 10, 40, 30};
    for (size_t i = 0; i < items.size(); ++i) {
      owned.emplace_back(MakeSet(ItemSetTypeUint32, items[i], supports[i], supports[i]));
      owned.back()->SetWeight(weights[i]);
      owned.back()->SetId(ids[i]);
    }
  }

  // Gives every case the same starting sequence, 0 to 5. The pointers are borrowed; `owned` keeps
  // the sets alive while the array is rearranged.
  std::vector<ItemSet*> Input() const {
    std::vector<ItemSet*> sets;
    for (const auto& set : owned) sets.push_back(set.get());
    return sets;
  }

  // Turns sorted pointers back into positions in `owned`, so that expectations and failure
  // messages read as set numbers rather than addresses.
  std::vector<int> IndexesOf(const std::vector<ItemSet*>& sets) const {
    std::vector<int> indexes;
    for (const ItemSet* set : sets)
      for (size_t i = 0; i < owned.size(); ++i)
        if (owned[i].get() == set) indexes.push_back(static_cast<int>(i));
    return indexes;
  }

  std::vector<std::unique_ptr<ItemSet>> owned;
};

struct OrderCase {
  int order;
  std::vector<int> expected;
};

// Expected rows can be worked out from the table above. For AreaDescSquareness, set 1 leads with
// area 15. Sets 3 and 2 tie at 12, and 3 wins because |4 - 3| = 1 is less than |2 - 6| = 4. In the
// group with area 10, sets 5 and 0 differ by 3 and come before set 4, which differs by 9.
// UnknownOrder and the undefined code 99 both sort like SupportDescLengthDesc, while NoOrder
// leaves the array alone.
TEST_F(SortFixture, EveryOrderWithItsTieBreaks) {
  // Orders without an item-order level leave sets 0 and 5 tied: they come out as 5, 0.
  const OrderCase cases[] = {
      {NoOrder, {0, 1, 2, 3, 4, 5}},
      {UnknownOrder, {4, 1, 0, 5, 3, 2}},
      {SupportDescLengthDesc, {4, 1, 0, 5, 3, 2}},
      {SupportDescLengthAsc, {4, 5, 0, 1, 3, 2}},
      {AreaDescLengthDesc, {1, 2, 3, 5, 0, 4}},
      {AreaDescSupportDesc, {1, 3, 2, 4, 5, 0}},
      {AreaDescSquareness, {1, 3, 2, 5, 0, 4}},
      {LengthAscSupportDesc, {4, 0, 5, 1, 3, 2}},
      {LengthDescSupportDesc, {2, 1, 3, 0, 5, 4}},
      {LengthAscSupportAsc, {4, 0, 5, 3, 1, 2}},
      {WeightAsc, {2, 1, 0, 5, 4, 3}},
      {WeightDesc, {3, 1, 0, 5, 4, 2}},
      {ItemOrderAsc, {0, 1, 5, 3, 2, 4}},
      {ItemOrderDesc, {4, 2, 3, 5, 1, 0}},
      {IdAsc, {1, 3, 2, 0, 5, 4}},
      {99, {4, 1, 0, 5, 3, 2}},
  };
  for (const OrderCase& c : cases) {
    // The sort works in place, so each case needs a fresh copy; otherwise the result for tied sets
    // would depend on the case before.
    std::vector<ItemSet*> sets = Input();
    SortItemSetArray(sets.data(), static_cast<uint32_t>(sets.size()),
                     static_cast<IscOrderType>(c.order));
    EXPECT_EQ(IndexesOf(sets), c.expected) << "order " << c.order;
  }
}

TEST(ItemSetSort, EqualItemSetsComeOutReversed) {
  // Four identical sets among others: a stable sort would keep 0,1,2,3.
  std::vector<std::unique_ptr<ItemSet>> owned;
  std::vector<ItemSet*> sets;
  for (int i = 0; i < 7; ++i) {
    // Even positions get the identical set {3, 4} with support 9. Odd positions get {1}, {3} and
    // {5} with support 1, which sort behind them by item.
    const bool same = i % 2 == 0;
    owned.emplace_back(MakeSet(ItemSetTypeUint16, same ? std::vector<uint32_t>{3, 4}
                                                       : std::vector<uint32_t>{static_cast<uint32_t>(i)},
                               same ? 9 : 1, 0));
    sets.push_back(owned.back().get());
  }
  SortItemSetArray(sets.data(), 7, SupportDescLengthDesc);
  // The equal sets 0, 2, 4, 6 come out as 6, 4, 2, 0. Replacing the algorithm with a stable sort
  // would break this expectation even though the order criteria are still met.
  const std::vector<ItemSet*> expected = {owned[6].get(), owned[4].get(), owned[2].get(),
                                          owned[0].get(), owned[1].get(), owned[3].get(),
                                          owned[5].get()};
  EXPECT_EQ(sets, expected);
}

TEST(ItemSetSort, AreaAndWeightEdges) {
  struct Case {
    uint32_t supportA, lengthA, supportB, lengthB;
    double weightA, weightB;
    IscOrderType order;
    bool aFirst;
  };
  // The large supports guard the width of the arithmetic. In 32 bits 2^31 x 2 wraps to 0 and would
  // lose to 3. For squareness, 0xF0000000 x 1 and 0x78000000 x 2 are equal areas with differences
  // 4026531839 and 2013265918, so the second set comes first. A signed 32-bit difference would
  // turn the first value into 268435457 in magnitude and reverse the answer.
  const Case cases[] = {
      // Squareness: (4,3) before (6,2), both area 12.
      {4, 3, 6, 2, 0, 0, AreaDescSquareness, true},
      {6, 2, 4, 3, 0, 0, AreaDescSquareness, false},
      // Area in 64 bits: 2^31 x 2 is 2^32, larger than 3 x 1.
      {0x80000000u, 2, 3, 1, 0, 0, AreaDescLengthDesc, true},
      {0x80000000u, 2, 3, 1, 0, 0, AreaDescSupportDesc, true},
      // Squareness with supports of 2^31 and more: |1 - 15 x 2^28| is the larger one.
      {0xF0000000u, 1, 0x78000000u, 2, 0, 0, AreaDescSquareness, false},
      {0x78000000u, 2, 0xF0000000u, 1, 0, 0, AreaDescSquareness, true},
      // A NaN weight ties, so the length decides.
      {1, 3, 1, 2, std::nan(""), 1.0, WeightAsc, true},
      {1, 2, 1, 3, 1.0, std::nan(""), WeightDesc, false},
      {1, 2, 1, 2, 2.0, 1.0, WeightDesc, true},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> itemsA, itemsB;
    for (uint32_t i = 0; i < c.lengthA; ++i) itemsA.push_back(i);
    // Items of b start one higher than those of a, so the two sets differ in content even when
    // their lengths match.
    for (uint32_t i = 0; i < c.lengthB; ++i) itemsB.push_back(i + 1);
    std::unique_ptr<ItemSet> a(MakeSet(ItemSetTypeUint32, itemsA, c.supportA, 0));
    std::unique_ptr<ItemSet> b(MakeSet(ItemSetTypeUint32, itemsB, c.supportB, 0));
    a->SetWeight(c.weightA);
    b->SetWeight(c.weightB);
    // Asks the comparison directly, because with a single pair the tie order of the sort cannot
    // blur the result.
    EXPECT_EQ(ItemSetComesBefore(a.get(), b.get(), c.order), c.aFirst)
        << "order " << c.order << " a=(" << c.supportA << "," << c.lengthA << ")";
  }
}

TEST(ItemSetSort, ThreeSetsOfEqualAndSmallerSupport) {
  // Supports 5, 5, 3 with lengths 2, 3, 4.
  struct Case {
    IscOrderType order;
    std::vector<int> expected;
  };
  // The areas are 10, 15 and 12, which gives 1, 2, 0 for AreaDescLengthDesc. In the support orders
  // the length only decides between sets 0 and 1, since set 2 has the lowest support.
  const Case cases[] = {{SupportDescLengthDesc, {1, 0, 2}},
                        {SupportDescLengthAsc, {0, 1, 2}},
                        {LengthAscSupportDesc, {0, 1, 2}},
                        {AreaDescLengthDesc, {1, 2, 0}}};
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<ItemSet>> owned;
    owned.emplace_back(MakeSet(ItemSetTypeUint8, {1, 2}, 5, 0));
    owned.emplace_back(MakeSet(ItemSetTypeUint8, {1, 2, 3}, 5, 0));
    owned.emplace_back(MakeSet(ItemSetTypeUint8, {1, 2, 3, 4}, 3, 0));
    std::vector<ItemSet*> sets = {owned[0].get(), owned[1].get(), owned[2].get()};
    SortItemSetArray(sets.data(), 3, c.order);
    std::vector<int> got;
    for (ItemSet* set : sets)
      for (int i = 0; i < 3; ++i)
        if (owned[i].get() == set) got.push_back(i);
    EXPECT_EQ(got, c.expected) << "order " << c.order;
  }
}

TEST(ItemSetSort, ShuffleReplaysFromItsSeed) {
  std::vector<std::unique_ptr<ItemSet>> owned;
  std::vector<ItemSet*> first;
  for (uint32_t i = 0; i < 50; ++i) {
    owned.emplace_back(MakeSet(ItemSetTypeUint32, {i}, 1, 0));
    first.push_back(owned.back().get());
  }
  const std::vector<ItemSet*> original = first;
  // Must be copied before the shuffle: the replay gives the same result only when it starts from
  // the same sequence.
  std::vector<ItemSet*> second = first;
  // The returned seed is all that is needed to repeat the shuffle: seeding the generator with it
  // and swapping pairs over the same count must produce the identical sequence.
  const uint32_t seed = ShuffleItemSets(first.data(), 50);
  SeedRandom(seed);
  SwapRandomPairs(second.data(), 50);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, original);
  // Sorting both arrays by pointer value shows that the shuffle only rearranged them, with no set
  // lost or duplicated.
  std::vector<ItemSet*> sortedFirst = first, sortedOriginal = original;
  std::sort(sortedFirst.begin(), sortedFirst.end());
  std::sort(sortedOriginal.begin(), sortedOriginal.end());
  EXPECT_EQ(sortedFirst, sortedOriginal);
}

TEST(IscOrderCodes, BothWays) {
  struct Case {
    int order;
    const char* code;
  };
  // Several values share "u", including 0, 13 to 15 and those outside the range, so a code does
  // not always lead back to the value it came from.
  const Case toCode[] = {{0, "u"},   {1, "u"},  {2, "d"},  {3, "a"},  {4, "al"}, {5, "as"},
                         {6, "aq"},  {7, "r"},  {8, "z"},  {9, "x"},  {10, "q"}, {11, "j"},
                         {12, "jr"}, {13, "u"}, {14, "u"}, {15, "u"}, {-1, "u"}, {40, "u"}};
  for (const Case& c : toCode)
    EXPECT_EQ(IscOrderTypeToCode(static_cast<IscOrderType>(c.order)), c.code) << c.order;
  // Matching is exact on the whole text. Upper case, a leading space, a doubled letter and empty
  // text all fall back to 1, the value that "u" stands for.
  const Case fromCode[] = {{1, "u"},  {2, "d"},  {3, "a"}, {4, "al"}, {5, "as"}, {6, "aq"},
                           {7, "r"},  {8, "z"},  {9, "x"}, {10, "q"}, {11, "j"}, {12, "jr"},
                           {1, "D"},  {1, ""},   {1, "dd"}, {1, "AL"}, {1, " d"}};
  for (const Case& c : fromCode) EXPECT_EQ(IscOrderTypeFromCode(c.code), c.order) << c.code;
}

TEST(ItemSetCollectionSort, MessagesAndRecordedOrder) {
  VerbosityGuard level(2);
  struct Case {
    IscOrderType order;
    bool withSets;
    std::string output;
  };
  // Sorting prints nothing for NoOrder or when no sets are loaded, but RandomOrder reports even on
  // an empty collection. The carriage return sends the final message over the progress text on the
  // same line.
  const Case cases[] = {
      {NoOrder, true, ""},
      {SupportDescLengthDesc, false, ""},
      {SupportDescLengthDesc, true,
       " * Sorting sets:\tin progress...\r * Sorting sets:\tsorted on support and descending on "
       "length\n"},
      {WeightDesc, true,
       " * Sorting sets:\tin progress...\r * Sorting sets:\tsorted on vage vorsel-sortering in "
       "reverse\n"},
      {ItemOrderAsc, true, " * Sorting sets:\tin progress...\r * Sorting sets:\tsorted on \n"},
      {RandomOrder, false,
       " * Randomizing order:\tin progress...\r * Randomizing order:\tdone           \n"},
  };
  for (const Case& c : cases) {
    ItemSetCollection collection(nullptr, ItemSetTypeUint32);
    if (c.withSets)
      collection.SetLoadedItemSets(isctest::NewArray({MakeSet(ItemSetTypeUint32, {1}, 2, 0),
                                                       MakeSet(ItemSetTypeUint32, {2}, 3, 0)}),
                                   2);
    // Capturing starts after the collection is filled, so the text compared is what Sort itself
    // prints.
    testing::internal::CaptureStdout();
    collection.Sort(c.order);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << "order " << c.order;
    // The requested order is recorded in every case, also when there was nothing to sort.
    EXPECT_EQ(collection.GetIscOrder(), c.order);
  }
}

TEST(ItemSetCollectionSort, HandedOutItemSetsStayHandedOut) {
  // Sorting moves ownership with the item set: the one taken out must not be freed by the
  // collection, the others must (ASan reports either fault).
  auto* collection = new ItemSetCollection(nullptr, ItemSetTypeUint32);
  // GetLoadedPattern checks its index against the total number of patterns, so that total is set
  // before slot 0 is taken.
  collection->SetNumPatterns(3);
  collection->SetLoadedItemSets(isctest::NewArray({MakeSet(ItemSetTypeUint32, {1}, 1, 0),
                                                    MakeSet(ItemSetTypeUint32, {2}, 2, 0),
                                                    MakeSet(ItemSetTypeUint32, {3}, 3, 0)}),
                                3);
  // Takes over the set {1} with support 1. Descending support turns 1, 2, 3 into 3, 2, 1, so this
  // set moves from slot 0 to slot 2, and the mark that it is no longer owned has to move with it.
  std::unique_ptr<Pattern> taken(collection->GetLoadedPattern(0));
  collection->Sort(SupportDescLengthDesc);
  EXPECT_FALSE(collection->OwnsLoadedPattern(2));
  EXPECT_EQ(collection->GetLoadedItemSetAt(2), taken.get());
  EXPECT_TRUE(collection->OwnsLoadedPattern(0));
  delete collection;
}

}  // namespace
