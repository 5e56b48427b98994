/*
 * Checks a two-way table between input values (A) and codes (B) by building it from parallel
 * arrays, from ready-made orders, from its text form and as a copy, then looking values up in both
 * directions. Most tests share the same four pairs and use the two text forms to compare whole
 * translators at once. Failed lookups go through a helper that turns the thrown text into a return
 * value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/ItemTranslator.h"

namespace {

// The member pointer picks the direction. Only a thrown std::string is caught, so an exception of
// another type leaves the helper and fails the test.
std::string Error(uint32_t (ItemTranslator::*lookup)(uint32_t) const, const ItemTranslator& t,
                  uint32_t value) {
  try {
    (t.*lookup)(value);
  } catch (const std::string& error) {
    return error;
  }
  return "no error";
}

const std::string kUnknownA = "ItemTranslator::TranslateAtoB - Unknown value in language A";
const std::string kUnknownB = "ItemTranslator::TranslateBtoA - Unknown value in language B";

// Input values renumbered by descending support, as the FIMI reader pairs them.
const std::vector<uint32_t> kA = {50, 7, 300, 12};
// Pairs with kA by index: 50 is 0, 7 is 1, 300 is 2, 12 is 3.
const std::vector<uint32_t> kB = {0, 1, 2, 3};

}  // namespace

TEST(ItemTranslator, TranslatesBothWays) {
  const ItemTranslator t(kA.data(), kB.data(), 4);
  EXPECT_EQ(t.GetCount(), 4u);
  for (size_t i = 0; i < kA.size(); ++i) {
    EXPECT_EQ(t.TranslateAtoB(kA[i]), kB[i]);
    EXPECT_EQ(t.TranslateBtoA(kB[i]), kA[i]);
    EXPECT_EQ(t.TranslateBtoA(t.TranslateAtoB(kA[i])), kA[i]);
  }
  // Pairs read code:value in ascending code, while the A string is sorted by value and so loses
  // the pairing.
  EXPECT_EQ(t.ToPairString(), "0:50 1:7 2:300 3:12");
  EXPECT_EQ(t.ToAString(), "7 12 50 300");
}

// The reader hands over both orders at once: the same translator as from the pairs.
TEST(ItemTranslator, OfCodesIsTheTranslatorOfItsPairs) {
  // Sorted values, the code of each, then the values by code: 12 is second in the first list, its
  // code is 3, and kA[3] is 12 again.
  const std::unique_ptr<ItemTranslator> t =
      ItemTranslator::OfCodes({7, 12, 50, 300}, {1, 3, 0, 2}, kA);
  const ItemTranslator pairs(kA.data(), kB.data(), 4);
  EXPECT_EQ(t->GetCount(), 4u);
  for (size_t i = 0; i < kA.size(); ++i) {
    EXPECT_EQ(t->TranslateAtoB(kA[i]), kB[i]);
    EXPECT_EQ(t->TranslateBtoA(kB[i]), kA[i]);
  }
  EXPECT_EQ(t->ToPairString(), pairs.ToPairString());
  EXPECT_EQ(t->ToAString(), pairs.ToAString());
  EXPECT_EQ(Error(&ItemTranslator::TranslateAtoB, *t, 8), kUnknownA);
  EXPECT_EQ(Error(&ItemTranslator::TranslateBtoA, *t, 4), kUnknownB);
}

TEST(ItemTranslator, UnknownValuesThrowTheirDirection) {
  const ItemTranslator t(kA.data(), kB.data(), 4);
  for (uint32_t a : {0u, 3u, 8u, 301u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Error(&ItemTranslator::TranslateAtoB, t, a), kUnknownA) << a;
  }
  // 50 is a known value of A but no code, so a lookup in the wrong column would find it.
  for (uint32_t b : {4u, 7u, 50u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Error(&ItemTranslator::TranslateBtoA, t, b), kUnknownB) << b;
  }
  const ItemTranslator empty(nullptr, nullptr, 0);
  EXPECT_EQ(Error(&ItemTranslator::TranslateAtoB, empty, 0), kUnknownA);
  EXPECT_EQ(empty.ToPairString(), "");
  EXPECT_EQ(empty.ToAString(), "");
}

TEST(ItemTranslator, LookupsCompareUnsigned) {
  // Both columns hold a number with the top bit set, which a signed comparison would sort before
  // 0.
  const std::vector<uint32_t> a = {0xFFFFFFFF, 0, 0x80000000, 5};
  const std::vector<uint32_t> b = {2, 0x90000000, 0, 1};
  const ItemTranslator t(a.data(), b.data(), 4);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(t.TranslateAtoB(a[i]), b[i]) << i;
    EXPECT_EQ(t.TranslateBtoA(b[i]), a[i]) << i;
  }
  // The text form writes signed decimals.
  EXPECT_EQ(t.ToPairString(), "0:-2147483648 1:5 2:-1 -1879048192:0");
  EXPECT_EQ(t.ToAString(), "0 5 -2147483648 -1");
}

TEST(ItemTranslator, TextFormRoundTrips) {
  const ItemTranslator original(kA.data(), kB.data(), 4);
  // As the native reader hands it over: with or without the line feed.
  for (const std::string& text : {original.ToPairString(), original.ToPairString() + "\n"}) {
    const ItemTranslator read(text, 4);
    EXPECT_EQ(read.GetCount(), 4u);
    EXPECT_EQ(read.ToPairString(), original.ToPairString());
    EXPECT_EQ(read.ToAString(), original.ToAString());
    for (uint32_t a : kA) EXPECT_EQ(read.TranslateAtoB(a), original.TranslateAtoB(a));
  }
}

TEST(ItemTranslator, TextWithFewerPairsKeepsWhatItHas) {
  // The count is an upper limit here: four are announced, two are kept.
  const ItemTranslator shortLine("0:5 1:6", 4);
  EXPECT_EQ(shortLine.GetCount(), 2u);
  EXPECT_EQ(shortLine.TranslateBtoA(1), 6u);
  EXPECT_EQ(shortLine.TranslateAtoB(5), 0u);
  EXPECT_EQ(Error(&ItemTranslator::TranslateBtoA, shortLine, 2), kUnknownB);
  const ItemTranslator noPairs("1 2 3", 3);
  EXPECT_EQ(noPairs.GetCount(), 0u);
  EXPECT_EQ(Error(&ItemTranslator::TranslateAtoB, noPairs, 1), kUnknownA);
}

TEST(ItemTranslator, CopyIsDeep) {
  auto original = std::make_unique<ItemTranslator>(kA.data(), kB.data(), 4);
  const ItemTranslator copy(*original);
  // Destroys the source first, so a copy sharing its arrays would read freed memory.
  original.reset();
  EXPECT_EQ(copy.ToPairString(), "0:50 1:7 2:300 3:12");
  EXPECT_EQ(copy.TranslateAtoB(300), 2u);
}
