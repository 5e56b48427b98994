/*
 * Runs the separator-based parsers over tables of input: counting, trimming, splitting into
 * numbers or strings, and reading bracketed tuples. The splitters return arrays the caller must
 * free with delete[] and report lengths through reference arguments, so the tests take ownership
 * of each result. Malformed numbers must surface as exceptions with exact texts, from both the
 * flat and the tuple parser.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ThrownText.h"
#include "support/TextSplit.h"

namespace {

TEST(TextSplitTest, CountTokens) {
  struct Case {
    std::string text;
    // Each character separates on its own, so ",;" cuts "1,2;3" into three tokens. An empty set
    // leaves the text as one token.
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

// Only the ends are touched, so the space inside "ab c" stays. Text made up wholly of trimmed
// characters must become empty, even when trimmed from the back alone.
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

// Brackets are stripped from each token before conversion: "(4) (5)" is cut at the space, then
// read as 4 and 5. A negative number is stored modulo 2^32, so -1 becomes 4294967295.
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
      {"-1 3", {4294967295u, 3}},  // as "%d" prints the largest value
      {"4294967295 0", {4294967295u, 0}},
  };
  for (const Case& c : cases) {
    // No case expects 99, so empty text passes only if the call writes 0.
    uint32_t count = 99;
    std::unique_ptr<uint32_t[]> result(SplitToUints(c.text, count, " ", "()"));
    ASSERT_EQ(count, c.expected.size()) << c.text;
    EXPECT_EQ(std::vector<uint32_t>(result.get(), result.get() + count), c.expected) << c.text;
  }
}

// A token that is not wholly a number is an error, never a silently cut or wrapped value.
TEST(TextSplitTest, NumbersThatDoNotReadAreRefused) {
  struct Case {
    // The empty token makes "5  6" and "(1,1) (,2)", where the gap itself is the faulty number.
    // 4294967299 is 2^32 + 3 and would read as 3 if it wrapped.
    std::string token;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"7x", "TextSplit - Invalid number '7x': not a whole number."},
      {"+3", "TextSplit - Invalid number '+3': not a whole number."},
      {"", "TextSplit - Invalid number '': empty."},
      {"4294967299", "TextSplit - Invalid number '4294967299': out of range (-2147483648 to "
                     "4294967295)."},
  };
  for (const Case& c : cases) {
    uint32_t count = 0;
    EXPECT_EQ(testcommon::ThrownText(
                  [&] { delete[] SplitToUints("5 " + c.token + " 6", count, " ", "()"); }),
              c.error);
    uint32_t numTuples = 0, numFields = 0;
    EXPECT_EQ(testcommon::ThrownText([&] {
                // The faulty token sits in the second tuple, after the first has set the field
                // count to 2.
                uint32_t** fields = ParseTuples("(1,1) (" + c.token + ",2)", numTuples,
                                                numFields, ",", " ", "()");
                for (uint32_t f = 0; f < numFields; f++) delete[] fields[f];
                delete[] fields;
              }),
              c.error);
  }
}

TEST(TextSplitTest, SplitToStringsKeepsEmptyTokens) {
  uint32_t count = 0;
  // Commas cut the text and spaces are then trimmed from each piece. The gap between the two
  // commas stays as an empty string, while the final comma adds nothing.
  std::unique_ptr<std::string[]> result(SplitToStrings(" a, b ,,c,", count, ",", " "));
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(std::vector<std::string>(result.get(), result.get() + count),
            (std::vector<std::string>{"a", "b", "", "c"}));
}

// Copies ParseTuples' field-major result and frees it.
std::vector<std::vector<uint32_t>> Parse(const std::string& text, uint32_t& numTuples) {
  // Must be overwritten even for empty text, because the loop below trusts it as the length of the
  // outer array.
  uint32_t numFields = 99;
  uint32_t** result = ParseTuples(text, numTuples, numFields, ",", " ", "()");
  std::vector<std::vector<uint32_t>> fields;
  for (uint32_t f = 0; f < numFields; f++) {
    // Each inner array holds one field across all tuples, so its length is numTuples. It is copied
    // before being freed.
    fields.emplace_back(result[f], result[f] + numTuples);
    delete[] result[f];
  }
  delete[] result;
  return fields;
}

TEST(TextSplitTest, ParseTuples) {
  using Fields = std::vector<std::vector<uint32_t>>;
  struct Case {
    std::string text;
    uint32_t numTuples;
    // Indexed by field first, then by tuple.
    Fields fields;
  };
  const std::vector<Case> cases = {
      {"", 0, {}},
      {"(1,10) (2,20) (3,30)", 3, {{1, 2, 3}, {10, 20, 30}}},
      {"(7)", 1, {{7}}},
      // The first tuple fixes the field count: later extra fields are dropped, missing ones 0.
      {"(1,2) (3,4,5) (6)", 3, {{1, 3, 6}, {2, 4, 0}}},
  };
  for (const Case& c : cases) {
    uint32_t numTuples = 99;
    // Parse fills numTuples, so it has to run before the count is compared.
    EXPECT_EQ(Parse(c.text, numTuples), c.fields) << c.text;
    EXPECT_EQ(numTuples, c.numTuples) << c.text;
  }
}

}  // namespace
