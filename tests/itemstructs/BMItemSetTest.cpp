/*
 * Exercises the fixed-width bitmaps of 64, 128 and 256 bits at their limits: items at or above the
 * width, ranks past the last item, words handed in directly and the text of a completely filled
 * set. The width is the sole bound here, since the alphabet passed to Make plays no part for these
 * types. Errors are std::string values that name the width and the method.
 */
#include <gtest/gtest.h>

#include <string>

#include "itemstructs/BMItemSet.h"
#include "ItemSetTestUtil.h"

using itemsettest::Make;
using itemsettest::Range;
using itemsettest::Values;
using Items = std::vector<uint32_t>;

TEST(BMItemSet, ItemsBeyondTheWidthDoNotFit) {
  const struct {
    ItemSetType type;
    uint32_t n;
    std::string name;
  } widths[] = {{ItemSetTypeBM64, 64, "BMItemSet<64>"},
                {ItemSetTypeBM128, 128, "BMItemSet<128>"},
                {ItemSetTypeBM256, 256, "BMItemSet<256>"}};
  for (const auto& w : widths) {
    SCOPED_TRACE(w.name);
    try {
      // Items run from 0 to n - 1, so n itself is the smallest item that must be refused.
      Make(w.type, {1, w.n});
      ADD_FAILURE() << "no error";
    } catch (const std::string& error) {
      EXPECT_EQ(error, w.name + "::Set - Does not fit.");
    }
    auto set = Make(w.type, {1, w.n - 1});
    EXPECT_TRUE(set->IsItemInSet(w.n - 1));
    // Lookup beyond the width answers false instead of throwing, even for the largest 32-bit
    // value.
    EXPECT_FALSE(set->IsItemInSet(w.n));
    EXPECT_FALSE(set->IsItemInSet(0xFFFFFFFF));
    // Removal throws beyond the width just as adding does; the bitmap array, in contrast, ignores
    // such a removal.
    for (const char* method : {"AddItemToSet", "RemoveItemFromSet"}) {
      try {
        if (std::string(method) == "AddItemToSet") {
          set->AddItemToSet(w.n);
        } else {
          set->RemoveItemFromSet(w.n);
        }
        ADD_FAILURE() << "no error from " << method;
      } catch (const std::string& error) {
        EXPECT_EQ(error, w.name + "::" + method + " - Does not fit.");
      }
    }
    // Both refused calls must leave the items and the stored count untouched.
    EXPECT_EQ(Values(*set), (Items{1, w.n - 1}));
    EXPECT_EQ(set->GetLength(), 2u);
  }
}

TEST(BMItemSet, GetValueOutOfRangeInBothScanDirections) {
  auto sparse = Make(ItemSetTypeBM64, {5, 40});
  EXPECT_EQ(sparse->GetValue(0), 5u);
  EXPECT_EQ(sparse->GetValue(1), 40u);
  auto full = Make(ItemSetTypeBM64, Range(0, 40));
  EXPECT_EQ(full->GetValue(33), 33u);  // from the back
  // The indexes cover the first rank past the two items, ranks that are below the width but beyond
  // the length, the width itself and the largest value.
  for (uint32_t index : {2u, 33u, 63u, 64u, 0xFFFFFFFFu}) {
    try {
      sparse->GetValue(index);
      ADD_FAILURE() << "no error for index " << index;
    } catch (const std::string& error) {
      EXPECT_EQ(error, "BMItemSet<64>::GetValue - Unable to retrieve value by index.");
    }
  }
}

TEST(BMItemSet, SetBitmapTakesWordsAndCount) {
  BMItemSet<128> set(nullptr, 0, 0, 1);
  // The highest bit of a word is its first item: 0x80000000 in word 0 is item 0, and the lowest
  // bit of word 3 is 3 * 32 + 31 = 127.
  const uint32_t words[] = {0x80000000, 0, 0, 0x00000001};
  set.SetBitmap(words, 2);
  EXPECT_EQ(Values(set), (Items{0, 127}));
  EXPECT_EQ(set.GetLength(), 2u);
}

TEST(BMItemSet, TextOfAFullWidestSet) {
  auto set = Make(ItemSetTypeBM256, {});
  set->FillHerUp(256);
  const std::string text = set->ToString(2, nullptr);
  EXPECT_EQ(text.substr(0, 6), "0 1 2 ");
  // The tail is eleven characters long and proves that item 255 is printed; the 1 in brackets is
  // the default support of Make, requested by flag 2.
  EXPECT_EQ(text.substr(text.size() - 11), "254 255 (1)");
}
