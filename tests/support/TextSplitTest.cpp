#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TextSplit.h"

namespace {

TEST(TextSplitTest, CountTokens) {
  struct Case {
    std::string text;
    std::string separators;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"", " ", 0},
      {"12", " ", 1},
      {"1 2 ", " ", 2},  // a trailing separator opens no token
      {"1  2", " ", 3},  // neighbouring separators delimit an empty token
      {" 1", " ", 2},
      {" ", " ", 1},
      {"1,2;3", ",;", 3},
      {"1 2", "", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountTokens(c.text, c.separators), c.expected) << '"' << c.text << '"';
  }
}

TEST(TextSplitTest, TrimChars) {
  struct Case {
    std::string text;
    bool front;
    bool back;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"  ab c  ", true, true, "ab c"},
      {"  ab c  ", true, false, "ab c  "},
      {"  ab c  ", false, true, "  ab c"},
      {"  ab c  ", false, false, "  ab c  "},
      {"    ", true, true, ""},
      {"    ", false, true, ""},
      {"", true, true, ""},
      {"x", true, true, "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimChars(c.text, " ", c.front, c.back), c.expected)
        << '"' << c.text << "\" " << c.front << c.back;
  }
}

TEST(TextSplitTest, SplitToUintsConvertsTrimmedTokens) {
  struct Case {
    std::string text;
    std::vector<uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"1 2 3", {1, 2, 3}},
      {"1 2 3 ", {1, 2, 3}},
      {"(4) (5)", {4, 5}},
      {"7x 8", {7, 8}},  // digits up to the first non-digit
      {"-1 +3", {4294967295u, 3}},
      {"4294967295 0", {4294967295u, 0}},
  };
  for (const Case& c : cases) {
    uint32_t count = 99;
    std::unique_ptr<uint32_t[]> result(SplitToUints(c.text, count, " ", "()"));
    ASSERT_EQ(count, c.expected.size()) << c.text;
    EXPECT_EQ(std::vector<uint32_t>(result.get(), result.get() + count), c.expected) << c.text;
  }
}

TEST(TextSplitTest, SplitToStringsKeepsEmptyTokens) {
  uint32_t count = 0;
  std::unique_ptr<std::string[]> result(SplitToStrings(" a, b ,,c,", count, ",", " "));
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(std::vector<std::string>(result.get(), result.get() + count),
            (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(TextSplitTest, ParseTuplesFillsFieldMajorArrays) {
  uint32_t numTuples = 0;
  uint32_t numFields = 0;
  uint32_t** result = ParseTuples("(1,10) (2,20) (3,30)", numTuples, numFields, ",", " ", "()");
  ASSERT_EQ(numTuples, 3u);
  ASSERT_EQ(numFields, 2u);
  EXPECT_EQ(std::vector<uint32_t>(result[0], result[0] + 3), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(std::vector<uint32_t>(result[1], result[1] + 3), (std::vector<uint32_t>{10, 20, 30}));
  for (uint32_t f = 0; f < numFields; f++) delete[] result[f];
  delete[] result;
}

TEST(TextSplitTest, ParseTuplesEdges) {
  uint32_t numTuples = 5;
  uint32_t numFields = 5;
  uint32_t** empty = ParseTuples("", numTuples, numFields, ",", " ", "()");
  EXPECT_EQ(numTuples, 0u);
  EXPECT_EQ(numFields, 0u);
  delete[] empty;

  // The first tuple fixes the field count: extra fields later are dropped, missing ones read 0.
  uint32_t** ragged = ParseTuples("(1,2) (3,4,5) (6)", numTuples, numFields, ",", " ", "()");
  ASSERT_EQ(numTuples, 3u);
  ASSERT_EQ(numFields, 2u);
  EXPECT_EQ(std::vector<uint32_t>(ragged[0], ragged[0] + 3), (std::vector<uint32_t>{1, 3, 6}));
  EXPECT_EQ(std::vector<uint32_t>(ragged[1], ragged[1] + 3), (std::vector<uint32_t>{2, 4, 0}));
  for (uint32_t f = 0; f < numFields; f++) delete[] ragged[f];
  delete[] ragged;
}

}  // namespace
