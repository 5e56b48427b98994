/*
 * Pins down what is particular to the 32-bit bitmap array: how many words an alphabet needs, what
 * happens to items beyond it, and how ranks, order and text come out of the words. Sets are mostly
 * built through Make and read back through Values for the items or Words for the raw words, with
 * GetLength checked beside them, so a wrong bit and a wrong count show up separately. Refusals
 * arrive as thrown std::string values and are compared word for word.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "itemstructs/BAI32ItemSet.h"
#include "ItemSetTestUtil.h"

using itemsettest::Make;
using itemsettest::Range;
using itemsettest::Values;
using itemsettest::Words;
using Items = std::vector<uint32_t>;

TEST(BAI32ItemSet, WordsFollowTheAlphabet) {
  const struct {
    uint32_t alphabet;
    uint32_t words;
  } cases[] = {{0, 0}, {1, 1}, {32, 1}, {33, 2}, {64, 2}, {2047, 64}};
  // The word count is the alphabet divided by 32, rounded up: 32 items fit in one word, 33 need
  // two and 2047 need 64.
  for (const auto& c : cases) {
    auto set = Make(ItemSetTypeBAI32, {}, c.alphabet);
    EXPECT_EQ(Words(*set).size(), c.words) << c.alphabet;
    // Four bytes for each word on top of a fixed 96, so alphabet 33 with its two words gives 104.
    EXPECT_EQ(set->MemUsage(), 4 * c.words + 96) << c.alphabet;
  }
}

TEST(BAI32ItemSet, ValuesMustFallWithinTheAlphabet) {
  EXPECT_EQ(Values(*Make(ItemSetTypeBAI32, {31}, 32)), (Items{31}));
  try {
    Make(ItemSetTypeBAI32, {3, 32}, 32);
    ADD_FAILURE() << "no error";
  } catch (const std::string& error) {
    EXPECT_EQ(error,
              "BAI32ItemSet::BAI32ItemSet - Encountered item does not fall within provided "
              "alphabet length");
  }
  auto set = Make(ItemSetTypeBAI32, {3}, 40);
  try {
    set->AddItemToSet(40);
    ADD_FAILURE() << "no error";
  } catch (const std::string& error) {
    EXPECT_EQ(error, "BAI32ItemSet::AddItemToSet - Does not fit.");
  }
  // Unlike adding, removing or looking up an item outside the alphabet is no error: the removal
  // changes nothing and the lookup answers false, even for 5000, far past the two words of this
  // set.
  set->RemoveItemFromSet(40);
  set->RemoveItemFromSet(5000);
  EXPECT_FALSE(set->IsItemInSet(40));
  EXPECT_FALSE(set->IsItemInSet(5000));
  EXPECT_EQ(Values(*set), (Items{3}));
  // Item 3 is bit 3 of the first word, counted from the lowest bit; the second word exists for the
  // alphabet of 40 and stays zero after the refused add.
  EXPECT_EQ(Words(*set), (Items{0x8, 0}));
}

TEST(BAI32ItemSet, InPlaceOperationsCountWhatChanges) {
  auto set = Make(ItemSetTypeBAI32, {1, 2}, 40);
  auto other = Make(ItemSetTypeBAI32, {2, 3}, 40);
  // The other set has two items but just item 2 is shared, so the length must drop from 2 to 1 and
  // not by the size of the argument.
  set->Remove(other.get());
  EXPECT_EQ(Values(*set), (Items{1}));
  EXPECT_EQ(set->GetLength(), 1u);
  set->AddItemToSet(2);
  set->Unite(other.get());
  EXPECT_EQ(Values(*set), (Items{1, 2, 3}));
  EXPECT_EQ(set->GetLength(), 3u);
  // Uniting a second time adds no new bit, so the count has to stay at 3.
  set->Unite(other.get());
  EXPECT_EQ(set->GetLength(), 3u);
}

TEST(BAI32ItemSet, GetValueScansFromTheNearerEnd) {
  auto pair = Make(ItemSetTypeBAI32, {0, 1}, 40);
  EXPECT_EQ(pair->GetValue(0), 0u);
  EXPECT_EQ(pair->GetValue(1), 1u);
  // An alphabet of 100 gives four words, with the third partly filled and the last empty, so a
  // scan from the back passes unused bits before it meets item 69.
  auto dense = Make(ItemSetTypeBAI32, Range(0, 70), 100);
  EXPECT_EQ(dense->GetValue(60), 60u);
  EXPECT_EQ(dense->GetValue(69), 69u);
  auto sparse = Make(ItemSetTypeBAI32, {5, 40, 99}, 100);
  EXPECT_EQ(sparse->GetValue(2), 99u);
  // Index 3 is the first one past the length, 60 is still below the alphabet of 100, and the
  // largest value would expose index arithmetic that wraps around.
  for (uint32_t index : {3u, 60u, 0xFFFFFFFFu}) {
    try {
      sparse->GetValue(index);
      ADD_FAILURE() << "no error for index " << index;
    } catch (const std::string& error) {
      EXPECT_EQ(error, "BAI32ItemSet::GetValue - Error retrieving value.");
    }
  }
}

TEST(BAI32ItemSet, OrderMatchesTheValueArraysOverLargeAlphabets) {
  // A set that continues an equal prefix sorts after it, and in the next check the first item
  // decides, not the length: {1} comes after {0, 9}.
  EXPECT_EQ(Make(ItemSetTypeBAI32, {0, 5})->Compare(Make(ItemSetTypeBAI32, {0}).get()), 1);
  EXPECT_EQ(Make(ItemSetTypeBAI32, {1})->Compare(Make(ItemSetTypeBAI32, {0, 9}).get()), 1);
  // The fixed seed repeats the same 500 pairs on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    Items x, y;
    const uint32_t start = random() % 300;  // long equal prefixes now and then
    for (uint32_t v = 0; v < 300; ++v) {
      // Below start one draw puts an item in both sets or in neither; from start on each set draws
      // for itself. With start at 250 the sets cannot differ within the first seven words, which
      // cover items 0 to 223.
      const bool both = v < start && random() % 3 == 0;
      if (both || (v >= start && random() % 20 == 0)) x.push_back(v);
      if (both || (v >= start && random() % 20 == 0)) y.push_back(v);
    }
    auto a = Make(ItemSetTypeBAI32, x, 300);
    auto b = Make(ItemSetTypeBAI32, y, 300);
    // The uint32 value arrays act as the reference order for the same items.
    auto ua = Make(ItemSetTypeUint32, x);
    auto ub = Make(ItemSetTypeUint32, y);
    ASSERT_EQ(a->Compare(b.get()), ua->Compare(ub.get()))
        << ::testing::PrintToString(x) << " vs " << ::testing::PrintToString(y);
  }
}

TEST(BAI32ItemSet, SupportSuffixCarriesBothCounts) {
  auto set = Make(ItemSetTypeBAI32, {1}, 40, 0, 4);
  // The set has usage 0 and support 4: flag 2 prints both for this type, while flag 1 prints the
  // usage alone.
  EXPECT_EQ(set->ToString(2, nullptr), "1 (0,4)");
  EXPECT_EQ(set->ToString(1, nullptr), "1 (0)");
}

TEST(BAI32ItemSet, WorkingArrayGrowsWithTheAlphabet) {
  auto small = Make(ItemSetTypeBAI32, {3}, 40);
  EXPECT_EQ(small->ToString(0, nullptr), "3");
  auto large = Make(ItemSetTypeBAI32, {}, 5000);
  large->FillHerUp(5000);
  const std::string text = large->ToString(0, nullptr);
  EXPECT_EQ(text.substr(text.size() - 9), "4998 4999");
  // The small set is printed again after the text of 5000 items, so growth for a large alphabet
  // must leave the output of a smaller one as it was.
  EXPECT_EQ(small->ToString(0, nullptr), "3");
}

TEST(BAI32ItemSet, SetBitmapTakesWordsAndCount) {
  BAI32ItemSet set(nullptr, 0, 40, 0, 1);
  // Bit 0 of word 0 is item 0, and 0x80 is bit 7 of word 1, which is item 32 + 7 = 39.
  const uint32_t words[] = {0x00000001, 0x00000080};
  set.SetBitmap(words, 2);
  EXPECT_EQ(Values(set), (Items{0, 39}));
  EXPECT_EQ(set.GetLength(), 2u);
}
