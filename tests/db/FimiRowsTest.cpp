#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/ThrownText.h"
#include "db/FimiRows.h"

namespace {

// What reading `text` gives, as one line to compare: the rows, bin sizes and the empty-row
// flag, or the error thrown.
std::string Outcome(const std::string& text, size_t blockBytes, bool lineByLine) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
  std::fwrite(text.data(), 1, text.size(), file.get());
  std::rewind(file.get());
  FimiRowsOptions options;
  options.expectedBytes = text.size();
  options.blockBytes = blockBytes;
  options.lineByLine = lineByLine;
  std::string outcome;
  const std::string thrown = testcommon::ThrownText([&] {
    const FimiRead read = ReadFimiRows(file.get(), options);
    const TransactionRows& rows = read.rows;
    for (uint32_t r = 0; r < rows.NumRows(); ++r) {
      for (size_t i = rows.rowStart[r]; i < rows.rowStart[r + 1]; ++i)
        outcome.append(std::to_string(rows.items[i])) += ' ';
      if (!rows.binSizes.empty())
        outcome.append("(").append(std::to_string(rows.binSizes[r])) += ')';
      outcome += '|';
    }
    outcome += " transactions " + std::to_string(rows.numTransactions);
    if (read.emptyRow) outcome += ", an empty row";
  });
  return thrown == "(nothing thrown)" ? outcome : thrown;
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int k = 0; k < times; ++k) repeated += text;
  return repeated;
}

const size_t kBlockSizes[] = {1, 2, 3, 7, 8, 9, 16, 61, size_t{1} << 20};

// Every block size, scanned and line by line, reads `text` as the line parser does in one
// block; returns whether that read it.
bool ExpectSameOutcomes(const std::string& text) {
  const std::string expected = Outcome(text, size_t{1} << 20, true);
  for (size_t blockBytes : kBlockSizes) {
    for (bool lineByLine : {false, true}) {
      EXPECT_EQ(Outcome(text, blockBytes, lineByLine), expected)
          << "block of " << blockBytes << (lineByLine ? ", line by line" : ", scanned");
    }
  }
  return expected.rfind("FimiDbFile::Read - ", 0) != 0;
}

TEST(FimiRows, BlockScanReadsEdgeCasesAsTheLineParser) {
  const std::string cases[] = {
      "1 2 3\n4 5\n6\n",
      "1 2\n3",                           // last line without line feed
      "1 2\r\n3\r\n",                     // carriage return line feeds
      "1 2\r",                            // a carriage return ending the file belongs to the line
      "1\r2\n",                           // and one inside a line is refused
      "\t1\t 2  \t\n 3 \n",               // tabs and blank runs
      "\n\n1\n\n",                        // empty rows
      "1234567 7654321\n5 12345678 1\n",  // seven digits, scanned; eight, parsed
      "4294967295 0\n",                   // the largest value
      "4294967296\n",                     // one beyond 32 bits
      "99999999999999999999999 1\n",      // beyond 64 bits
      "0000000000000000000007 8\n",       // leading zeros past a word
      "1 2\n3 x 4\n",                     // a word
      "1,2\n",                            // commas
      "1 2a\n",                           // digits then a letter
      "1 \x01\n",                         // a control byte
      "1 -2\n",                           // a sign
      std::string("1 2\n3\0 4\n", 9),     // a zero byte
      "1 2 (3)\n4 (1)\n",                 // bin sizes, told by the first line
      "1 2\n3 (4)\n",                     // a bin size in a file without them
      "1 (3)\n2\n",                       // a missing bin size
      "[1] 2 3\n[2] 4\n",                 // transaction ids
      "[1] 2\n3\n",                       // a missing transaction id
      "1 (4294967295)\n2 (1)\n",          // bin sizes beyond 32 bits in all
      "",                                 // nothing at all
      "\n",
      Repeated("1 ", 31) + "1\r\n2\n",  // a carriage return as the last of 64 bytes
      Repeated("1 ", 31) + "1\r3\n",    // and one not before a line feed there
      Repeated("1 ", 31) + "12345\n",   // a number across 64 bytes
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    ExpectSameOutcomes(text);
  }
}

// Texts of numbers of any length, blanks, line ends and the odd stray byte: whatever the
// block edges cut, the scan and the line parser agree on rows and on refusals alike.
TEST(FimiRows, BlockScanAgreesWithTheLineParserOnRandomTexts) {
  const std::string pieces[] = {" ", "  ", "\t", "\n", "\r\n", "\r", "x", "(", ")", "[", "-"};
  std::mt19937 random(21);
  int read = 0;
  constexpr int kTexts = 400;
  for (int c = 0; c < kTexts; ++c) {
    std::string text;
    const int length = std::uniform_int_distribution<int>(0, 40)(random);
    for (int k = 0; k < length; ++k) {
      // A number, or a separator or stray byte after the last one.
      if (random() % 3 != 0 &&
          (text.empty() || !std::isdigit(static_cast<unsigned char>(text.back())))) {
        // Mostly numbers that fit, now and then one of ten digits or more.
        const size_t digits = random() % 16 == 0 ? 10 + random() % 3 : 1 + random() % 9;
        text += std::to_string(random() % 1000000000 + 1000000000).substr(0, digits);
        if (digits > 10) text += std::string(digits - 10, '0');
      } else {
        // Mostly separators, a stray byte now and then.
        const size_t pick = random() % 80;
        text += pick < 6 ? pieces[pick] : pick < 75 ? " " : pieces[6 + pick % 5];
      }
    }
    SCOPED_TRACE(testing::PrintToString(text));
    read += ExpectSameOutcomes(text) ? 1 : 0;
  }
  // Both outcomes are common, or the texts would not try the scan's every exit.
  EXPECT_GT(read, kTexts / 5);
  EXPECT_LT(read, kTexts * 4 / 5);
}

}  // namespace
