/*
 * Checks UintItemSet in its 8, 16 and 32 bit widths: filling, searching, editing by position, text
 * output, iteration and set operations. Most tests build a small set, apply one or more operations
 * and compare the whole content through Values, so a stray change to other items shows up too.
 * Failing calls must report their exact text and leave the set as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "db/ItemTranslator.h"
#include "itemstructs/UintItemSet.h"
#include "ItemSetTestUtil.h"

using itemsettest::Make;
using itemsettest::Range;
using itemsettest::Values;
using Items = std::vector<uint32_t>;

// The largest count accepted for the two narrow types equals the type's largest value, 255 or
// 65535, and one more is refused. A filled set holds 0 to n - 1, so 70000 ends in 69999.
TEST(UintItemSet, FillHerUpLimits) {
  const struct {
    ItemSetType type;
    uint32_t n;
    const char* error;  // null: accepted
  } cases[] = {
      {ItemSetTypeUint8, 255, nullptr},
      {ItemSetTypeUint8, 256,
       "UintItemSet<unsigned char>::FillHerUp - Enough is Enough - trying to add more items to "
       "this ItemSet than possible."},
      {ItemSetTypeUint16, 65535, nullptr},
      {ItemSetTypeUint16, 65536,
       "UintItemSet<unsigned short>::FillHerUp - Enough is Enough - trying to add more items to "
       "this ItemSet than possible."},
      {ItemSetTypeUint32, 70000, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ItemSetTypeToString(c.type) + " " + std::to_string(c.n));
    // Starting from 7 and 9 shows both outcomes: a successful fill must replace them, a refused
    // one must keep them.
    auto set = Make(c.type, {7, 9});
    if (c.error == nullptr) {
      set->FillHerUp(c.n);
      ASSERT_EQ(set->GetLength(), c.n);
      EXPECT_EQ(set->GetValue(c.n - 1), c.n - 1);
      EXPECT_EQ(Values(*set), Range(0, c.n));
      continue;
    }
    try {
      set->FillHerUp(c.n);
      ADD_FAILURE() << "no error";
    } catch (const std::string& error) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(Values(*set), (Items{7, 9})) << "unchanged by the failed call";
  }
}

TEST(UintItemSet, BinarySearches) {
  // Given as 7, 2, 5 but searched as 2, 5, 7: 5 is found at index 1, while 6 is absent and would
  // go in at 2.
  UintItemSet<uint16_t> set(Items{7, 2, 5}.data(), 3, 0, 1);
  constexpr uint32_t NotFound = UintItemSet<uint16_t>::NotFound;
  const struct {
    uint16_t x;
    uint32_t found, insertAt;
  } cases[] = {
      {0, NotFound, 0}, {2, 0, 0}, {3, NotFound, 1}, {5, 1, 1},
      {6, NotFound, 2}, {7, 2, 2}, {9, NotFound, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(set.FindValue(c.x), c.found) << c.x;
    EXPECT_EQ(set.FindInsertPosition(c.x), c.insertAt) << c.x;
  }
  UintItemSet<uint16_t> empty(nullptr, 0, 0, 1);
  EXPECT_EQ(empty.FindValue(0), NotFound);
  EXPECT_EQ(empty.FindInsertPosition(4), 0u);
}

TEST(UintItemSet, InsertAtChecksThePosition) {
  UintItemSet<uint8_t> set(Items{2, 5}.data(), 2, 0, 1);
  try {
    // Two items leave positions 0, 1 and 2 to insert at, the last one appending; 3 is the first
    // one refused.
    set.InsertAt(9, 3);
    ADD_FAILURE() << "no error";
  } catch (const char* error) {
    EXPECT_STREQ(error, "insertion position is higher than number of possible insertion positions.");
  }
  EXPECT_EQ(Values(set), (Items{2, 5}));
  set.InsertAt(9, 2);
  set.InsertAt(0, 0);
  // The two inserts made 0, 2, 5, 9, so this removes the 2.
  set.RemoveAt(1);
  EXPECT_EQ(Values(set), (Items{0, 5, 9}));
}

TEST(UintItemSet, TextUsesFullWidthSignedValues) {
  const uint32_t a[] = {300, 1000};
  const uint32_t b[] = {1, 0};
  const ItemTranslator translator(a, b, 2);
  auto narrow = Make(ItemSetTypeUint8, {0, 1});
  // Neither 300 nor 1000 fits in 8 bits, so the text cannot pass through the set's own item type.
  EXPECT_EQ(narrow->ToString(16, &translator), "1000 300");
  EXPECT_EQ(narrow->ToString(20, &translator), "300 1000");
  auto wide = Make(ItemSetTypeUint32, {0xFFFFFFFF, 5}, 0, 0x80000000, 2);
  // Items are ordered as unsigned but printed as signed, which puts -1 after 5. The usage count
  // 0x80000000 likewise prints as -2147483648.
  EXPECT_EQ(wide->ToString(3, nullptr), "5 -1 (-2147483648,2)");
}

TEST(UintItemSet, IteratorMayTurn) {
  auto set = Make(ItemSetTypeUint16, {3, 40, 70});
  iterator_handle it = set->Begin();
  ++it;
  ++it;
  EXPECT_EQ(*it, 70u);
  --it;
  EXPECT_EQ(*it, 40u);
  ++it;
  EXPECT_EQ(*it, 70u);
}

TEST(UintItemSet, UniteWithNothingNewKeepsCountersAndItems) {
  auto set = Make(ItemSetTypeUint32, {1, 4}, 0, 3, 6);
  auto other = Make(ItemSetTypeUint32, {4});
  set->Unite(other.get());
  // 9 is not a member, just as the 4 united above already was one, so neither call has anything to
  // change.
  set->Remove(Make(ItemSetTypeUint32, {9}).get());
  EXPECT_EQ(Values(*set), (Items{1, 4}));
  EXPECT_EQ(set->GetUsageCount(), 3u);
  EXPECT_EQ(set->GetSupport(), 6u);
}
