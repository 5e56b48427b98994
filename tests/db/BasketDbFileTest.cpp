/*
 * Checks that basket files, text with one transaction of words per line, are read into a database
 * and written back. Reading gives each word a value and each value a code used in the rows, so the
 * tests translate the codes back to words before they compare. Malformed text must be refused with
 * its position, and gzip or standard input must give the same rows as plain text.
 */
#include "db/BasketDbFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/GzipFile.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "db/Database.h"
#include "db/ItemTranslator.h"
#include "db/QelDbFile.h"
#include "itemstructs/ItemSet.h"
#include "support/Verbosity.h"

namespace {

using testcommon::TempDir;
using testcommon::ThrownText;
using WordRow = std::set<std::string>;

// No file type is passed, so ReadDatabaseFile has to settle on the basket reader by itself. The
// caller owns the returned database.
std::unique_ptr<Database> ReadBasket(const std::string& path) {
  return std::unique_ptr<Database>(Database::ReadDatabaseFile(path, ItemSetTypeUint));
}

// Every row as the words it holds, through the database's codes and translator.
std::vector<WordRow> WordRowsOf(const Database& db) {
  const ItemTranslator* translator = db.GetItemTranslator();
  std::vector<WordRow> rows;
  std::vector<uint32_t> codes;
  for (uint32_t r = 0; r < db.GetNumRows(); ++r) {
    // GetValuesIn fills a caller's buffer, so it must have the row's length beforehand.
    codes.resize(db.GetRow(r)->GetLength());
    db.GetRow(r)->GetValuesIn(codes.data());
    WordRow row;
    // Two steps are needed: TranslateBtoA turns the row's code into the item's value, and
    // WordOfValue turns that value into the word. The set makes the comparison independent of the
    // order of codes within a row.
    for (uint32_t code : codes) row.insert(translator->WordOfValue(translator->TranslateBtoA(code)));
    rows.push_back(row);
  }
  return rows;
}

TEST(BasketDbFile, ReadsWordsBetweenBlanksTabsAndCommas) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<WordRow> rows;
  };
  // A line with nothing but separators counts as blank and adds no row. Words are never parsed as
  // numbers, so 1, 01 and 1.0 remain three items. The byte-order mark is a separate literal
  // because the "b" of "bread" would otherwise be read as another hex digit of the escape.
  const Case cases[] = {
      {"blanks, tabs and commas", "bread milk\tbeer,eggs\n", {{"bread", "milk", "beer", "eggs"}}},
      {"runs of separators and empty fields", " ,bread,, \t,milk, \n", {{"bread", "milk"}}},
      {"a word repeated in a row counts once", "tea tea,tea\n", {{"tea"}}},
      {"byte-order mark and CR line ends", "\xEF\xBB\xBF" "bread milk\r\nmilk\r\n",
       {{"bread", "milk"}, {"milk"}}},
      {"blank lines are no rows", "\n  \nbread\n\n\t,\nmilk\n\n", {{"bread"}, {"milk"}}},
      {"a single word without a line feed", "bread", {{"bread"}}},
      {"quotes are part of the word", "\"bread\" 'milk' a\"b\n", {{"\"bread\"", "'milk'", "a\"b"}}},
      {"numbers are words too", "1 01 1.0\n", {{"1", "01", "1.0"}}},
      {"UTF-8 words", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8D\x9E\n",
       {{"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x8D\x9E"}}},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Database> db = ReadBasket(dir.Write("b.basket", c.content));
    EXPECT_EQ(WordRowsOf(*db), c.rows);
  }
}

TEST(BasketDbFile, RefusesWithTheLine) {
  struct Case {
    const char* name;
    std::string content;
    std::string error;
  };
  const std::string utf8 = " (basket files are UTF-8 text) on line ";
  const Case cases[] = {
      {"empty file", "", "The file holds no transaction."},
      {"blank lines only", "\n \r\n,,\n", "The file holds no transaction."},
      {"a Latin-1 byte", "bread\nmilk caf\xE9\n", "Invalid UTF-8 at column 9" + utf8 + "2."},
      {"a lone continuation byte", "\x80\n", "Invalid UTF-8 at column 1" + utf8 + "1."},
      {"an overlong form", "a \xC0\xAF\n", "Invalid UTF-8 at column 3" + utf8 + "1."},
      {"a surrogate", "\xED\xA0\x80\n", "Invalid UTF-8 at column 1" + utf8 + "1."},
      {"cut in a character", "ok\n\xE6\x97\n", "Invalid UTF-8 at column 1" + utf8 + "2."},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\n", "Invalid UTF-8 at column 1" + utf8 + "1."},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("bad.basket", c.content);
    EXPECT_EQ(ThrownText([&] { ReadBasket(path); }), "BasketDbFile::Read - " + c.error);
  }
}

TEST(BasketDbFile, TenThousandDistinctWordsKeepTheirCodesAndOrder) {
  VerbosityGuard quiet(0);
  TempDir dir;
  std::string text;
  std::vector<std::string> words;
  // 10007 is prime and larger than every w, so the products leave 10000 different remainders, in
  // scattered order: w0, w7919, w5831 and so on. The largest product is about 79 million and fits
  // an int.
  for (int w = 0; w < 10000; ++w) words.push_back(std::to_string(w * 7919 % 10007).insert(0, 1, 'w'));
  // Row r holds words r..r+2 (mod 10000): word w is in three rows.
  for (int r = 0; r < 10000; ++r) {
    text.append(words[r]).append(",").append(words[(r + 1) % 10000]);
    text.append(" ").append(words[(r + 2) % 10000]).append("\n");
  }
  std::unique_ptr<Database> db = ReadBasket(dir.Write("many.csv", text));
  ASSERT_EQ(db->GetAlphabetSize(), 10000u);
  ASSERT_EQ(db->GetNumRows(), 10000u);
  // The last row wraps around to the first two words.
  EXPECT_EQ(WordRowsOf(*db)[9999], (WordRow{words[9999], words[0], words[1]}));
  // Values are the words' ranks in byte order, so that translated tiles list words sorted.
  const ItemTranslator* translator = db->GetItemTranslator();
  std::vector<std::string> sorted = words;
  // Byte order differs from numeric order, for example w10 comes before w2. The loop below samples
  // eleven ranks, from 0 to 9970.
  std::sort(sorted.begin(), sorted.end());
  for (uint32_t value = 0; value < 10000; value += 997)
    EXPECT_EQ(translator->WordOfValue(value), sorted[value]);
}

TEST(BasketDbFile, CompressedAndStandardInputReadTheSame) {
  VerbosityGuard quiet(0);
  TempDir dir;
  const std::string text = "bread milk\nmilk eggs\n";
  const std::vector<WordRow> rows = {{"bread", "milk"}, {"milk", "eggs"}};
  testcommon::WriteGzip(dir.File("b.basket.gz"), text);
  EXPECT_EQ(WordRowsOf(*ReadBasket(dir.File("b.basket.gz"))), rows);
  // gzip is told by its first bytes, not by the name.
  testcommon::WriteGzip(dir.File("packed.csv"), text);
  EXPECT_EQ(WordRowsOf(*ReadBasket(dir.File("packed.csv"))), rows);

  // Keeps the real standard input so that it can be put back after the read; later tests in this
  // process share it.
  const int saved = dup(STDIN_FILENO);
  const int input = open(dir.File("b.basket.gz").c_str(), O_RDONLY);
  ASSERT_GE(input, 0);
  dup2(input, STDIN_FILENO);
  // Standard input now refers to the same open file, so this descriptor is no longer needed.
  close(input);
  // The name "-" tells nothing about the format, so the type is given explicitly. The gzip content
  // must still be recognised from the stream.
  std::unique_ptr<Database> fromPipe(
      Database::ReadDatabaseFile("-", ItemSetTypeUint, DbFileTypeBasket));
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_EQ(WordRowsOf(*fromPipe), rows);
  EXPECT_EQ(fromPipe->GetName(), "stdin");
}

TEST(BasketDbFile, WordsGoToBasketFilesButNotToNativeOnes) {
  VerbosityGuard quiet(0);
  TempDir dir;
  // The quote inside a word and the mix of blank and comma check that writing keeps words whole
  // whatever separator the source used.
  std::unique_ptr<Database> db = ReadBasket(dir.Write("b.basket", "b\"x a\nc,a\n"));
  BasketDbFile().Write(db.get(), dir.File("back.basket"));
  EXPECT_EQ(WordRowsOf(*ReadBasket(dir.File("back.basket"))), WordRowsOf(*db));
  EXPECT_EQ(ThrownText([&] { QelDbFile().Write(db.get(), dir.File("words.db")); }),
            "QelDbFile::Write - A native database cannot keep words as items: its translator "
            "line holds pairs of numbers. Mine the word file itself, or convert it to a .basket "
            "file.");
  // The refusal must come before the target is created, so there is nothing to open.
  EXPECT_FALSE(std::ifstream(dir.File("words.db")).good());
}

}  // namespace
