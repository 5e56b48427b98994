/*
 * Checks the reader and writer for text files with one transaction per line, optionally with a
 * leading id in square brackets or a trailing bin size in parentheses. Tests write a small file
 * into a temporary directory, read it and compare rows, counts, chosen representation or console
 * text. With translation on, values are replaced by codes in order of falling support, so expected
 * rows hold codes; tests interested in parsing turn translation off and see the values themselves.
 * Malformed input must end in an error that gives the place, and the writer is checked by reading
 * its output again.
 */
#include "db/FimiDbFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DbTestFiles.h"
#include "common/FileText.h"
#include "common/ItemsOf.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "common/WorkingDir.h"
#include "db/ItemTranslator.h"
#include "support/Verbosity.h"

using dbtest::Items;
using dbtest::RowsOf;
using testcommon::TempDir;

namespace {

// The default type asks for a value array whose width the reader picks itself. The reader object
// is gone on return, so tests that want to ask it something afterwards build their own.
std::unique_ptr<Database> ReadFimi(const std::string& path, bool translate = true,
                                   ItemSetType type = ItemSetTypeUint) {
  FimiDbFile file;
  if (!translate) file.SetNoTranslation();
  file.SetItemSetType(type);
  return std::unique_ptr<Database>(file.Read(path));
}

// The upper bound is excluded: Numbers(0, 3) gives "0 1 2", and equal bounds give an empty string.
std::string Numbers(uint32_t from, uint32_t to) {
  std::string line;
  for (uint32_t v = from; v < to; ++v) {
    if (v > from) line += ' ';
    line += std::to_string(v);
  }
  return line;
}

TEST(FimiDbFileRead, RepresentationFollowsAlphabetSize) {
  struct Case {
    uint32_t alphabetSize;
    ItemSetType requested;
    ItemSetType expected;
  };
  // The pairs stand on either side of a limit: 254 items still fit the 8-bit array and 255 do not,
  // and the 16-bit array ends between 65534 and 65535. A 128-bit map takes 127 items, while 128
  // switch to another type. With an unknown type requested the reader chooses freely by size.
  const Case cases[] = {
      {254, ItemSetTypeUint, ItemSetTypeUint8},    {255, ItemSetTypeUint, ItemSetTypeUint16},
      {65534, ItemSetTypeUint, ItemSetTypeUint16}, {65535, ItemSetTypeUint, ItemSetTypeUint32},
      {127, ItemSetTypeBM128, ItemSetTypeBM128},   {128, ItemSetTypeBM128, ItemSetTypeBAI32},
      {126, ItemSetTypeUnknown, ItemSetTypeBM128}, {2048, ItemSetTypeUnknown, ItemSetTypeUint16},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alphabetSize);
    // Two rows so that the largest code also appears in a row of its own.
    std::string path = dir.Write("n.dat", Numbers(0, c.alphabetSize) + "\n" +
                                              std::to_string(c.alphabetSize - 1) + "\n");
    FimiDbFile file;
    file.SetItemSetType(c.requested);
    std::unique_ptr<Database> db(file.Read(path));
    // After reading, the file object reports the type that was used, which can differ from the one
    // requested.
    EXPECT_EQ(file.GetItemSetType(), c.expected);
    EXPECT_EQ(db->GetItemSetType(), c.expected);
    EXPECT_EQ(db->GetRow(0)->GetType(), c.expected);
    EXPECT_EQ(db->GetAlphabetSize(), c.alphabetSize);
    EXPECT_EQ(db->GetRow(0)->GetLength(), c.alphabetSize);
    // The most frequent item gets code 0 and every code survives the representation.
    EXPECT_EQ(db->GetItemTranslator()->TranslateAtoB(c.alphabetSize - 1), 0u);
    EXPECT_EQ(testcommon::ItemsOf(db->GetRow(1)), Items{0});
    // The highest code is the one most likely to be lost if the chosen type were too narrow.
    EXPECT_TRUE(db->GetRow(0)->IsItemInSet(c.alphabetSize - 1));
  }
}

TEST(FimiDbFileRead, BinnedStatistics) {
  VerbosityGuard quiet(0);
  TempDir dir;
  std::unique_ptr<Database> db =
      ReadFimi(dir.Write("s.dat", "1 2 (3)\n2 (1)\n1 2 3 (2)\n"));
  // Codes by support: value 2 (6) -> 0, value 1 (5) -> 1, value 3 (2) -> 2.
  EXPECT_EQ(RowsOf(*db), (std::vector<Items>{{0, 1}, {0}, {0, 1, 2}}));
  EXPECT_EQ(dbtest::SupportsOf(*db), (std::vector<uint32_t>{3, 1, 2}));
  // The rest follows from the supports 3, 1 and 2: they add up to 6 transactions, and the weighted
  // lengths 2*3 + 1*1 + 3*2 give 13 items.
  EXPECT_TRUE(db->HasBinSizes());
  EXPECT_EQ(db->GetNumRows(), 3u);
  EXPECT_EQ(db->GetNumTransactions(), 6u);
  EXPECT_EQ(db->GetNumItems(), 13u);
  EXPECT_EQ(db->GetMaxSetLength(), 3u);
  EXPECT_EQ(db->GetAlphabetSize(), 3u);
  EXPECT_EQ(dbtest::ArrayOf(db->GetAlphabet(), 3), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(dbtest::ArrayOf(db->GetAlphabetSupport(), 3), (std::vector<uint32_t>{6, 5, 2}));
  // Rows are counted here without their bin sizes: value 2, now code 0, is in three rows although
  // its support is 6.
  EXPECT_EQ(dbtest::ArrayOf(db->GetAlphabetNumRows(), 3), (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_FALSE(db->HasColumnDefinition());

  db->CalcAlphabetOccurences();
  uint32_t** lists = db->GetAlphabetOccurences();
  EXPECT_EQ(dbtest::ArrayOf(lists[0], 3), (std::vector<uint32_t>{0, 1, 2}));
  // Code 1 is value 1, which the second line of the file lacks, so its list skips row 1.
  EXPECT_EQ(dbtest::ArrayOf(lists[1], 2), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(dbtest::ArrayOf(lists[2], 1), (std::vector<uint32_t>{2}));
}

TEST(FimiDbFileRead, EqualSupportsGiveTheLargerValueTheSmallerCode) {
  VerbosityGuard quiet(0);
  TempDir dir;
  std::unique_ptr<Database> db = ReadFimi(dir.Write("t.dat", "3 7 9\n3 7\n5\n"));
  const ItemTranslator* translator = db->GetItemTranslator();
  ASSERT_NE(translator, nullptr);
  // Values 3 and 7 both have support 2, and 7 goes first; likewise 9 goes before 5 at support 1.
  // The order of the file plays no part.
  EXPECT_EQ(translator->ToPairString(), "0:7 1:3 2:9 3:5");
  EXPECT_EQ(RowsOf(*db), (std::vector<Items>{{0, 1, 2}, {0, 1}, {3}}));
  EXPECT_EQ(dbtest::ArrayOf(db->GetAlphabetSupport(), 4), (std::vector<uint32_t>{2, 2, 1, 1}));
}

TEST(FimiDbFileRead, WithoutTranslationRowsKeepTheirValues) {
  VerbosityGuard quiet(0);
  TempDir dir;
  std::unique_ptr<Database> db = ReadFimi(dir.Write("u.dat", "2 0\n1 2\n"), false);
  EXPECT_EQ(db->GetItemTranslator(), nullptr);
  // Items within a row come out ascending, whatever their order on the line.
  EXPECT_EQ(RowsOf(*db), (std::vector<Items>{{0, 2}, {1, 2}}));
  // Counts in ascending value order.
  EXPECT_EQ(dbtest::ArrayOf(db->GetAlphabetSupport(), 3), (std::vector<uint32_t>{1, 1, 2}));

  // A few distinct values would pick a narrow value array; large values widen it, not wrap.
  struct Case {
    const char* text;
    ItemSetType requested;
    std::vector<Items> rows;
    ItemSetType type;
  };
  // Without translation the largest value decides the width, not the number of distinct values:
  // 255 fits in 8 bits, 256 needs 16 and 70000 needs 32. The third case explicitly asks for 16
  // bits and is still widened, since 2147483648 would otherwise be stored as another value.
  const Case cases[] = {
      {"0 255\n1\n", ItemSetTypeUint, {{0, 255}, {1}}, ItemSetTypeUint8},
      {"0 256\n1\n", ItemSetTypeUint, {{0, 256}, {1}}, ItemSetTypeUint16},
      {"0 1 2147483648\n256\n", ItemSetTypeUint16, {{0, 1, 2147483648u}, {256}},
       ItemSetTypeUint32},
      {"70000\n3\n", ItemSetTypeUint, {{70000}, {3}}, ItemSetTypeUint32},
  };
  for (const Case& c : cases) {
    db = ReadFimi(dir.Write("w.dat", c.text), false, c.requested);
    EXPECT_EQ(RowsOf(*db), c.rows) << c.text;
    EXPECT_EQ(db->GetItemSetType(), c.type) << c.text;
  }
}

TEST(FimiDbFileRead, LineLayouts) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<Items> rows;
    std::vector<uint32_t> binSizes;  // empty: not binned
  };
  // Transaction ids are dropped, so 99999999999 is accepted although an item of that size would be
  // refused. A line with nothing but a bin size is an empty row with that support. Blanks, tabs
  // and a carriage return at the end of a line do not count as content.
  const Case cases[] = {
      {"ids", "[12] 3 4 9\n[13] 4\n", {{3, 4, 9}, {4}}, {}},
      {"ids and bins", "[12] 3 4 (2)\n[99999999999] 9 (5)\n", {{3, 4}, {9}}, {2, 5}},
      {"bins", "2 8 (4)\n8 (1)\n", {{2, 8}, {8}}, {4, 1}},
      {"row of a bin size only", "1 (2)\n (3)\n", {{1}, {}}, {2, 3}},
      {"blank runs and tabs", "  1\t 2   3 \t\n4\n", {{1, 2, 3}, {4}}, {}},
      {"carriage returns", "1 2\r\n3\r\n", {{1, 2}, {3}}, {}},
      {"last line without line feed", "1 2\n3", {{1, 2}, {3}}, {}},
      {"largest value", "4294967295 0\n", {{0, 4294967295u}}, {}},
      {"leading zeros", "007 8\n", {{7, 8}}, {}},
      {"large values beside small ones", "3000000000 1\n2\n", {{1, 3000000000u}, {2}}, {}},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Database> db = ReadFimi(dir.Write("l.dat", c.content), false,
                                            ItemSetTypeUint32);
    EXPECT_EQ(RowsOf(*db), c.rows);
    EXPECT_EQ(db->HasBinSizes(), !c.binSizes.empty());
    if (!c.binSizes.empty()) {
      EXPECT_EQ(dbtest::SupportsOf(*db), c.binSizes);
    }
  }
}

TEST(FimiDbFileRead, EmptyRowsStayWithANotice) {
  struct Case {
    const char* content;
    std::vector<Items> rows;
  };
  // An empty line counts as a row wherever it stands. In the second case the final line feed ends
  // an empty third row, while the one after 3 just ends the second.
  const Case cases[] = {
      {"1 2\n\n3\n", {{1, 2}, {}, {3}}},
      {"1 2\n3\n\n", {{1, 2}, {3}, {}}},
      {"\n", {{}}},
  };
  // The notice appears from level 1 on; at 0 it is held back.
  VerbosityGuard notices(1);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    std::string path = dir.Write("e.dat", c.content);
    testing::internal::CaptureStdout();
    std::unique_ptr<Database> db = ReadFimi(path, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " ! Empty rows found in input file, please make sure this is correct.");
    EXPECT_EQ(RowsOf(*db), c.rows);
  }
}

TEST(FimiDbFileRead, ColumnDefinitionOnlyForDisjointColumns) {
  VerbosityGuard quiet(0);
  TempDir dir;
  std::unique_ptr<Database> db = ReadFimi(dir.Write("c.dat", "1 5 9\n2 5 8\n1 6 9\n"));
  ASSERT_TRUE(db->HasColumnDefinition());
  ASSERT_EQ(db->GetNumColumns(), 3u);
  const ItemTranslator* t = db->GetItemTranslator();
  std::vector<Items> columns;
  for (uint32_t j = 0; j < 3; ++j) {
    // The column sets hold codes, whose order follows support. Translating back and sorting gives
    // the values of each column in a form that can be written down.
    Items values;
    for (uint32_t code : testcommon::ItemsOf(db->GetColumnDefinition()[j]))
      values.push_back(t->TranslateBtoA(code));
    std::sort(values.begin(), values.end());
    columns.push_back(values);
    EXPECT_EQ(db->GetColumnDefinition()[j]->GetUsageCount(), 1u);
  }
  EXPECT_EQ(columns, (std::vector<Items>{{1, 2}, {5, 6}, {8, 9}}));

  // In the first text both rows hold the same two items, but in swapped places, so the columns
  // overlap; sorted rows would hide that. The second has rows of different length, the third has
  // no items.
  const char* without[] = {"1 5\n5 1\n", "1 2\n3\n", "\n\n"};
  for (const char* content : without) {
    SCOPED_TRACE(content);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadFimi(dir.Write("c.dat", content))->HasColumnDefinition());
    testing::internal::GetCapturedStdout();
  }
}

TEST(FimiDbFileRead, Refusals) {
  struct Case {
    const char* name;
    std::string content;
    std::string error;
  };
  const std::string prefix = "FimiDbFile::Read - ";
  // A token error names the token and its column, and says what the format takes.
  auto token = [](int line, int column, const std::string& shown) {
    return "Invalid token on line " + std::to_string(line) + ", column " +
           std::to_string(column) + ": '" + shown +
           "'. Items are whole numbers from 0 to 4294967295, separated by blanks; for words as "
           "items use the basket format (--input-format basket).";
  };
  // The first line settles whether the file has ids or bin sizes, and later lines must agree: "3
  // (4)" after a plain first line is a bad token, while "4 5" after a line with a bin size lacks
  // one. Bin sizes may each fit in 32 bits and still be refused for their sum, as 4294967295 + 1
  // does not fit. A long token is shown by its first 40 characters and an ellipsis.
  const Case cases[] = {
      {"empty file", "", "Error while scanning DB (at first line)."},
      {"word", "1 2\n3 x 4\n", token(2, 3, "x")},
      {"words of a basket file", "bread milk\n", token(1, 1, "bread")},
      {"commas", "1,2,3\n", token(1, 1, "1,2,3")},
      {"digits then letters", "1 2a\n", token(1, 3, "2a")},
      {"negative", "1\n-1\n", token(2, 1, "-1")},
      {"beyond 32 bits", "4294967296\n", token(1, 1, "4294967296")},
      {"long token cut short", std::string(50, '7') + "x\n", token(1, 1, std::string(40, '7') + "...")},
      {"control byte shown escaped", "1 \x01\n", token(1, 3, "\\x01")},
      {"bin size in a file without them", "1 2\n3 (4)\n", token(2, 3, "(4)")},
      {"missing bin size", "1 2 (3)\n4 5\n", "Missing bin size on line 2."},
      {"empty line among bin sizes", "1 (3)\n\n", "Missing bin size on line 2."},
      {"bin size not last", "1 (2)\n1 (2) 3\n", token(2, 7, "3")},
      {"bin size beyond 32 bits", "1 (4294967296)\n", token(1, 3, "(4294967296)")},
      {"bin sizes adding up beyond 32 bits", "1 (4294967295)\n2 (1)\n",
       "Bin sizes add up beyond 32 bits on line 2."},
      {"unclosed bin size", "1 (2\n", token(1, 3, "(2")},
      {"missing transaction id", "[1] 2\n3 4\n", token(2, 1, "3")},
      {"empty line among transaction ids", "[1] 2\n\n", "Missing transaction id on line 2."},
      {"transaction id not a number", "[1] 2\n[a] 3\n", token(2, 1, "[a]")},
      {"carriage return inside a line", "1\r2\n", token(1, 1, "1\\r2")},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write("r.dat", c.content);
    testing::internal::CaptureStdout();  // the empty-row notice of some cases
    EXPECT_EQ(testcommon::ThrownText([&] { ReadFimi(path); }), prefix + c.error);
    testing::internal::GetCapturedStdout();
  }
  // A missing file is reported without a line or column.
  EXPECT_EQ(testcommon::ThrownText([&] { ReadFimi(dir.File("absent.dat")); }),
            prefix + "Could not read file.");
}

TEST(FimiDbFileRead, RowsOfAnyLength) {
  VerbosityGuard quiet(0);
  TempDir dir;
  // A document as a transaction: 100,000 distinct items, far beyond one read block.
  const std::string longRow = Numbers(0, 100000);
  // The long row stands between two short ones, so the reader has to find its way back to the
  // following line. That last line has no line feed and must be read all the same.
  std::unique_ptr<Database> db = ReadFimi(dir.Write("long.dat", "5\n" + longRow + "\n7 5"), false,
                                          ItemSetTypeUint32);
  ASSERT_EQ(db->GetNumRows(), 3u);
  EXPECT_EQ(db->GetRow(1)->GetLength(), 100000u);
  EXPECT_EQ(db->GetMaxSetLength(), 100000u);
  EXPECT_EQ(testcommon::ItemsOf(db->GetRow(2)), (Items{5, 7}));
  // Blanks alone may be as long as they like too.
  db = ReadFimi(dir.Write("blanks.dat", std::string(3000000, ' ') + "12345\n"), false,
                ItemSetTypeUint32);
  EXPECT_EQ(RowsOf(*db), (std::vector<Items>{{12345}}));
}

TEST(FimiDbFileRead, ConsoleLinesAtVerbosityTwo) {
  struct Case {
    const char* name;
    const char* content;
    std::string middle;  // between the two status lines
    std::string stats;
  };
  const std::string spaces20(20, ' ');
  // The letters follow the counts: "3r 2c 3i 6o" is three rows, two columns, three distinct items
  // and six occurrences. Rows that form no columns show the longest length instead, as in "3xL".
  // With bin sizes the transactions are added, 3 + 4 = 7, but the occurrences stay unweighted at
  // 3.
  const Case cases[] = {
      {"columns", "1 2\n2 3\n1 3\n", "", "3r 2c 3i 6o" + spaces20 + "    "},
      {"varying", "1 2 3\n2\n", "", "2r 3xL 3i 4o" + spaces20 + "    "},
      {"bin sizes", "1 2 (3)\n2 (4)\n", "", "2r 7t 2xL 2i 3o" + spaces20},
      {"empty row", "1\n\n", " ! Empty rows found in input file, please make sure this is correct.",
       "2r 1xL 1i 1o" + spaces20 + "    "},
  };
  TempDir dir;
  // Makes the relative path below resolve inside the temporary directory, so the printed folder is
  // the short "sub" and not a path that changes between runs.
  testcommon::WorkingDir cwd(dir.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("sub/small.dat", c.content);
    VerbosityGuard level(2);
    testing::internal::CaptureStdout();
    ReadFimi("sub/small.dat");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "** Database\n * File:\t\tsmall.dat (sub)\n"
              " * Status:\t\tScanning file, in progress...\r" +
                  c.middle + " * Status:\t\tReading database, in progress...\r" +
                  "\r * Stats:\t\t" + c.stats + "\n\n");
  }
  VerbosityGuard level(3);
  testing::internal::CaptureStdout();
  // Reads the file the last case left behind, the one with the empty row. It has no bin sizes, so
  // its statistics line ends in the same extra four blanks that the search text contains. At level
  // 3 a closing line follows the statistics.
  ReadFimi("sub/small.dat");
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("o" + spaces20 + "    \n** Finished reading database.\n\n"),
            std::string::npos)
      << output;
}

TEST(FimiDbFileRead, RecordsWhereItWasRead) {
  VerbosityGuard quiet(0);
  TempDir dir;
  std::unique_ptr<Database> db = ReadFimi(dir.Write("where.dat", "1\n"));
  // The folder keeps its trailing slash, so path and file name can simply be joined.
  EXPECT_EQ(db->GetPath(), dir.Path() + "/");
  EXPECT_EQ(db->GetFilename(), "where.dat");
}

TEST(FimiDbFileWrite, ReadingTheWrittenFileGivesTheSameRows) {
  // One plain and one binned file, each with an empty row, since that row has to survive writing
  // as an empty line or as a lone bin size.
  const char* contents[] = {"5 3 9\n3\n9 3 1\n\n", "4 2 (3)\n2 (1)\n (5)\n"};
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    testing::internal::CaptureStdout();
    std::unique_ptr<Database> db = ReadFimi(dir.Write("in.dat", content));
    FimiDbFile writer;
    writer.Write(db.get(), dir.File("out.dat"));
    std::unique_ptr<Database> back = ReadFimi(dir.File("out.dat"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(RowsOf(*back), RowsOf(*db));
    EXPECT_EQ(dbtest::SupportsOf(*back), dbtest::SupportsOf(*db));
    EXPECT_EQ(back->HasBinSizes(), db->HasBinSizes());
    // The same supports must lead to the same codes, so an equal translation also shows that no
    // value was changed on the way.
    EXPECT_EQ(back->GetItemTranslator()->ToPairString(), db->GetItemTranslator()->ToPairString());
  }
  // The file holds the input values, each row ascending.
  EXPECT_EQ(testcommon::ReadText(dir.File("out.dat")), "2 4 (3)\n2 (1)\n (5)\n");
}

TEST(FimiDbFileWrite, TranslatingWithoutTranslatorIsRefusedBeforeTouchingTheTarget) {
  VerbosityGuard quiet(0);
  TempDir dir;
  // Read without translation, the database has no translator, while a new writer expects one by
  // default.
  std::unique_ptr<Database> db = ReadFimi(dir.Write("in.dat", "1 2\n"), false);
  const std::string keep = dir.Write("keep.dat", "7 8 9\n");
  FimiDbFile writer;
  EXPECT_EQ(testcommon::ThrownText([&] { writer.Write(db.get(), keep); }),
            "FimiDbFile::Write - Unable to translate without a translator");
  // The check has to come before the target is opened, as opening it for writing would already
  // have emptied it.
  EXPECT_EQ(testcommon::ReadText(keep), "7 8 9\n");
  // Nothing else may be left in the directory either, such as a partly written file.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.dat", "keep.dat"}));
  // With translation off the same writer can store the raw values, so the earlier refusal did not
  // spoil it. First, though, a missing directory has to give an error of its own.
  writer.SetNoTranslation();
  EXPECT_EQ(
      testcommon::ThrownText([&] { writer.Write(db.get(), dir.File("no/such/dir/out.dat")); }),
      "FimiDbFile::Write - Could not open file for writing.");
  writer.Write(db.get(), dir.File("out.dat"));
  EXPECT_EQ(testcommon::ReadText(dir.File("out.dat")), "1 2\n");
}

}  // namespace

TEST(FimiDbFileRead, RepeatedItemsInARowCountOnce) {
  VerbosityGuard notices(1);
  TempDir dir;
  std::string path = dir.Write("r.dat", "1 2 2\n2 3 1\n");
  testing::internal::CaptureStdout();
  std::unique_ptr<Database> db = ReadFimi(path, false);
  // The notice speaks of the whole file and ends with a line feed, and reading goes on after it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " ! Repeated items within rows found in input file, each is kept once.\n");
  EXPECT_EQ(RowsOf(*db), (std::vector<Items>{{1, 2}, {1, 2, 3}}));
  EXPECT_EQ(db->GetMaxSetLength(), 3u);
  // The second 2 on the first line is not counted, so the total is 2 + 3 = 5 and not 6.
  EXPECT_EQ(db->GetNumItems(), 5u);
  // Value 2 stands at position 1 of the three distinct values.
  EXPECT_EQ(db->GetAlphabetSupport()[1], 2u);
  EXPECT_EQ(db->GetAlphabetNumRows()[1], 2u);
  EXPECT_FALSE(db->HasColumnDefinition());
}

TEST(FimiDbFileRead, NoticesStayQuietAtVerbosityZero) {
  VerbosityGuard quiet(0);
  TempDir dir;
  // One text for each notice: the first has an empty row, the second a repeated item.
  for (const char* content : {"1 2\n\n3\n", "1 2 2\n"}) {
    SCOPED_TRACE(content);
    std::string path = dir.Write("n.dat", content);
    testing::internal::CaptureStdout();
    ReadFimi(path, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}
