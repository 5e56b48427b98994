#include "support/NumberParse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using number_rules::kDigits32;
using number_rules::kDigits64;
using number_rules::kFile32;
using number_rules::kFile64;
using number_rules::kSetting32;

// One cell of the table: the value a rule reads, or the fault it reports.
struct Outcome {
  uint64_t value;
  NumberFault fault;
};
constexpr Outcome Is(uint64_t value) { return {value, NumberFault::kNone}; }
constexpr Outcome kEmpty{0, NumberFault::kEmpty};
constexpr Outcome kNaN{0, NumberFault::kNotANumber};
constexpr Outcome kRange{0, NumberFault::kOutOfRange};

struct Row {
  std::string text;
  Outcome setting32, file32, digits32, digits64, file64;
};

// Each caller's rule over the same inputs: configuration and options (setting32), native and
// collection files (file32, file64), FIMI files (digits32, digits64).
const std::vector<Row> kRows = {
    {"", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
    {" \t\r\n", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
    {"0", Is(0), Is(0), Is(0), Is(0), Is(0)},
    {"007", Is(7), Is(7), Is(7), Is(7), Is(7)},
    {"  42 \t", Is(42), Is(42), Is(42), Is(42), Is(42)},
    {"\n100\r\n", Is(100), Is(100), Is(100), Is(100), Is(100)},
    {"+5", Is(5), kNaN, kNaN, kNaN, kNaN},
    {"-0", Is(0), Is(0), Is(0), Is(0), Is(0)},
    {"-1", Is(UINT32_MAX), Is(UINT32_MAX), kRange, kRange, Is(UINT64_MAX)},
    {"-2", kRange, Is(UINT32_MAX - 1), kRange, kRange, Is(UINT64_MAX - 1)},
    {"-2147483648", kRange, Is(2147483648u), kRange, kRange, Is(UINT64_MAX - 2147483647u)},
    {"-2147483649", kRange, kRange, kRange, kRange, Is(UINT64_MAX - 2147483648u)},
    {"-9223372036854775808", kRange, kRange, kRange, kRange, Is(uint64_t{1} << 63)},
    {"-9223372036854775809", kRange, kRange, kRange, kRange, kRange},
    {"4294967295", Is(UINT32_MAX), Is(UINT32_MAX), Is(UINT32_MAX), Is(UINT32_MAX),
     Is(UINT32_MAX)},
    {"4294967296", kRange, kRange, kRange, Is(4294967296u), Is(4294967296u)},
    {"4294967299", kRange, kRange, kRange, Is(4294967299u), Is(4294967299u)},
    {"18446744073709551615", kRange, kRange, kRange, Is(UINT64_MAX), Is(UINT64_MAX)},
    {"18446744073709551616", kRange, kRange, kRange, kRange, kRange},
    {"99999999999999999999999", kRange, kRange, kRange, kRange, kRange},
    {"abc", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"1OO", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"20000x", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"12 13", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"0x10", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"1e3", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"2.0", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"-", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"+", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"--1", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"+-1", kNaN, kNaN, kNaN, kNaN, kNaN},
    {"- 1", kNaN, kNaN, kNaN, kNaN, kNaN},
    {std::string("5\0", 2), kNaN, kNaN, kNaN, kNaN, kNaN},
};

void Check(const std::string& text, const NumberRule& rule, const Outcome& expected,
           const char* ruleName) {
  const ParsedNumber parsed = ParseNumber(text, rule);
  EXPECT_EQ(parsed.fault, expected.fault) << ruleName << " \"" << text << '"';
  if (expected.fault == NumberFault::kNone) {
    EXPECT_EQ(parsed.value, expected.value) << ruleName << " \"" << text << '"';
  }
}

TEST(NumberParseTest, WholeTextsAgainstEachRule) {
  for (const Row& row : kRows) {
    Check(row.text, kSetting32, row.setting32, "setting32");
    Check(row.text, kFile32, row.file32, "file32");
    Check(row.text, kDigits32, row.digits32, "digits32");
    Check(row.text, kDigits64, row.digits64, "digits64");
    Check(row.text, kFile64, row.file64, "file64");
  }
}

// Inside a line the scan stops at the first character that is not part of the number and
// stays put on a fault, so the reader can name what it found there.
TEST(NumberParseTest, ScanStopsAfterTheDigitsAndStaysOnAFault) {
  struct Case {
    std::string line;
    NumberFault fault;
    uint64_t value;
    size_t endsAt;  // where the scan leaves the cursor
  };
  const std::vector<Case> cases = {
      {"12 34", NumberFault::kNone, 12, 2},
      {"7:9", NumberFault::kNone, 7, 1},
      {"-3)", NumberFault::kNone, UINT32_MAX - 2, 2},
      {"4294967296 1", NumberFault::kOutOfRange, 0, 0},
      {" 5", NumberFault::kNotANumber, 0, 0},
      {"(5)", NumberFault::kNotANumber, 0, 0},
      {"", NumberFault::kNotANumber, 0, 0},
  };
  for (const Case& c : cases) {
    const char* p = c.line.data();
    uint64_t value = 99;
    EXPECT_EQ(ScanNumber(p, c.line.data() + c.line.size(), kFile32, value), c.fault) << c.line;
    EXPECT_EQ(p - c.line.data(), static_cast<ptrdiff_t>(c.endsAt)) << c.line;
    if (c.fault == NumberFault::kNone) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

// The scan must not look past the end it is given, even when digits follow in memory.
TEST(NumberParseTest, ScanHonoursTheEndOfTheRange) {
  const std::string text = "123456";
  const char* p = text.data();
  uint64_t value = 0;
  ASSERT_EQ(ScanNumber(p, text.data() + 3, kDigits32, value), NumberFault::kNone);
  EXPECT_EQ(value, 123u);
  EXPECT_EQ(ParseNumber(std::string_view(text.data(), 2), kDigits32).value, 12u);
}

// Runs of up to seven digits are read eight bytes at a time: every run length, every byte that
// can end a run (the bytes around '0' and '9' among them) and every distance to the end of the
// range must give what reading digit by digit gives.
TEST(NumberParseTest, WordAtATimeScanReadsAsDigitByDigit) {
  const std::string enders = std::string(" \t\n:()-+/:;@`\x7f\xff\xfa\x80", 18) + '\0';
  uint32_t state = 7;
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  for (int trial = 0; trial < 20000; ++trial) {
    const size_t runLength = 1 + next() % 12;
    std::string text;
    for (size_t i = 0; i < runLength; ++i) text += static_cast<char>('0' + next() % 10);
    text += enders[next() % enders.size()];
    for (int i = 0; i < 8; ++i) text += static_cast<char>(next() % 3 == 0 ? '0' + next() % 10 : next());
    const size_t endAt = 1 + next() % text.size();
    uint64_t expected = 0;
    size_t digits = 0;
    bool overflow = false;
    for (; digits < endAt && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
      overflow = overflow || expected > (UINT64_MAX - 9) / 10;
      expected = expected * 10 + static_cast<uint64_t>(text[digits] - '0');
    }
    const char* p = text.data();
    uint64_t value = 0;
    const NumberFault fault = ScanNumber(p, text.data() + endAt, kDigits64, value);
    SCOPED_TRACE(testing::PrintToString(text.substr(0, endAt)));
    ASSERT_FALSE(overflow);
    ASSERT_EQ(fault, NumberFault::kNone);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(static_cast<size_t>(p - text.data()), digits);
  }
}

TEST(NumberParseTest, FaultDescriptionsNameTheRange) {
  EXPECT_EQ(DescribeNumberFault(NumberFault::kEmpty, kSetting32), "empty");
  EXPECT_EQ(DescribeNumberFault(NumberFault::kNotANumber, kSetting32), "not a whole number");
  EXPECT_EQ(DescribeNumberFault(NumberFault::kOutOfRange, kSetting32),
            "out of range (-1 to 4294967295)");
  EXPECT_EQ(DescribeNumberFault(NumberFault::kOutOfRange, kDigits32),
            "out of range (0 to 4294967295)");
}

}  // namespace
