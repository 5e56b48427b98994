/*
 * Checks the text WriteChoiceList makes from registered choices, both when run and as a
 * compile-time constant.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/ChoiceList.h"

namespace {

// The empty description in the middle shows that a choice without one gets no comma after its
// name.
constexpr std::array kThree = {RegisteredChoice{"a", "the first"}, RegisteredChoice{"b", ""},
                               RegisteredChoice{"c", "the third"}};
constexpr std::array kOne = {RegisteredChoice{"only", "the one"}};

// Works in two passes: a null buffer yields only the length, then a buffer of that size is filled.
// The second call must return the same length, and a '?' in the result betrays a byte that was not
// written.
std::string Listed(std::span<const RegisteredChoice> choices, const ChoiceListing& listing) {
  std::string text(WriteChoiceList(choices, listing, nullptr), '?');
  EXPECT_EQ(WriteChoiceList(choices, listing, text.data()), text.size());
  return text;
}

TEST(ChoiceList, ListsNamesWithTheirDescriptionsBetweenLeadAndTail) {
  struct Case {
    std::span<const RegisteredChoice> choices;
    ChoiceListing listing;
    const char* expected;
  };
  const Case cases[] = {
      {kThree, {"", "|", "", false}, "a|b|c"},
      {kThree, {"pick: ", "; ", ".", true}, "pick: a, the first; b; c, the third."},
      {kOne, {"pick: ", "; ", ".", true}, "pick: only, the one."},
      {kOne, {"", "|", "", false}, "only"},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.choices, c.listing), c.expected);
}

constexpr ChoiceListing kCommaOr{"x: ", ", or ", "", true};

// The settings table holds the text as a compile-time constant.
TEST(ChoiceList, MadeAtCompileTime) {
  constexpr std::string_view text = ChoiceText<kThree, kCommaOr>::kText;
  // The assertion needs the writer to run at compile time, so the build stops if it no longer can.
  static_assert(text.size() == WriteChoiceList(kThree, kCommaOr, nullptr));
  EXPECT_EQ(text, "x: a, the first, or b, or c, the third");
}

}  // namespace
