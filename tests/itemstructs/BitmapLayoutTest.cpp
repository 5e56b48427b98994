// Raw word layouts of both bit orders: the binary collection file copies these words as they are.
#include <gtest/gtest.h>

#include "ItemSetTestUtil.h"

using itemsettest::Make;
using itemsettest::Words;
using WordList = std::vector<uint32_t>;

// Fixed bitmaps count from the highest bit of a word and bitmap arrays from the lowest. Item 33 is
// the second item of word 1 in both, which gives 0x40000000 in the first order and 0x00000002 in
// the second. The order of the input items does not matter.
TEST(BitmapLayout, ItemsInWords) {
  const struct {
    ItemSetType type;
    uint32_t alphabet;
    std::vector<uint32_t> items;
    WordList words;
  } cases[] = {
      {ItemSetTypeBM64, 0, {0, 33}, {0x80000000, 0x40000000}},
      {ItemSetTypeBM128, 0, {127, 0, 33, 31}, {0x80000001, 0x40000000, 0, 1}},
      {ItemSetTypeBM256, 0, {255, 8}, {0x00800000, 0, 0, 0, 0, 0, 0, 1}},
      {ItemSetTypeBAI32, 40, {0, 33}, {0x00000001, 0x00000002}},
      {ItemSetTypeBAI32, 40, {31, 39, 8}, {0x80000100, 0x00000080}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Words(*Make(c.type, c.items, c.alphabet)), c.words)
        << ItemSetTypeToString(c.type) << " " << ::testing::PrintToString(c.items);
  }
}

// Filling with n sets the items 0 to n - 1. For n = 40 the second word holds eight items, written
// 0xFF000000 in a fixed bitmap and 0x000000FF in a bitmap array.
TEST(BitmapLayout, FillHerUpWords) {
  const struct {
    ItemSetType type;
    uint32_t alphabet;
    uint32_t n;
    WordList words;
    uint32_t length;
  } cases[] = {
      {ItemSetTypeBM64, 0, 0, {0, 0}, 0},
      {ItemSetTypeBM64, 0, 1, {0x80000000, 0}, 1},
      {ItemSetTypeBM64, 0, 32, {0xFFFFFFFF, 0}, 32},
      {ItemSetTypeBM64, 0, 40, {0xFFFFFFFF, 0xFF000000}, 40},
      {ItemSetTypeBM64, 0, 64, {0xFFFFFFFF, 0xFFFFFFFF}, 64},
      {ItemSetTypeBM64, 0, 100, {0xFFFFFFFF, 0xFFFFFFFF}, 64},  // only 64 items exist
      {ItemSetTypeBAI32, 40, 0, {0, 0}, 0},
      {ItemSetTypeBAI32, 40, 5, {0x0000001F, 0}, 5},
      {ItemSetTypeBAI32, 40, 32, {0xFFFFFFFF, 0}, 32},
      {ItemSetTypeBAI32, 40, 40, {0xFFFFFFFF, 0x000000FF}, 40},
      {ItemSetTypeBAI32, 40, 50, {0xFFFFFFFF, 0x000000FF}, 40},  // the alphabet ends at 40
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ItemSetTypeToString(c.type) + " " + std::to_string(c.n));
    // The set starts with items 5 and 39 so that filling is shown to replace the content: with n =
    // 1 both must disappear.
    auto set = Make(c.type, {5, 39}, c.alphabet);
    set->FillHerUp(c.n);
    EXPECT_EQ(Words(*set), c.words);
    // The length follows the items that really exist, so a request for 100 in a 64-bit bitmap
    // counts 64.
    EXPECT_EQ(set->GetLength(), c.length);
  }
}
