/*
 * Exercises the QEL text format in both directions: databases built in memory or read from FIMI
 * text are written and compared with exact file contents, and handwritten files are read and
 * compared by rows, supports, rows per item and item set type. Files live in a temporary directory
 * for the length of a test. Console output is captured where its wording matters, and malformed
 * files are checked by the exact error text, which names the offending line where there is one.
 */
#include "db/QelDbFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbTestFiles.h"
#include "common/FileText.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "common/WorkingDir.h"
#include "db/ClassedDatabase.h"
#include "db/FimiDbFile.h"
#include "db/ItemTranslator.h"
#include "support/Verbosity.h"

using dbtest::ArrayOf;
using dbtest::Items;
using dbtest::RowsOf;
using testcommon::TempDir;

namespace {

// The item set type is a request that has to be set before Read; the alphabet size can change it.
// Errors from Read pass through to the caller, which the refusal tests rely on.
std::unique_ptr<Database> ReadQel(const std::string& path,
                                  ItemSetType type = ItemSetTypeUint16) {
  QelDbFile file;
  file.SetItemSetType(type);
  return std::unique_ptr<Database>(file.Read(path));
}

std::unique_ptr<Database> ReadFimi(const std::string& path) {
  FimiDbFile file;
  file.SetItemSetType(ItemSetTypeUint);
  return std::unique_ptr<Database>(file.Read(path));
}

TEST(QelDbFile, FimiDatabaseReadsBackTheSame) {
  struct Case {
    const char* name;
    const char* fimi;
  };
  // The first two cases include an empty row, with and without a bin size. In the third each row
  // takes one value from each of three columns, {1, 2}, {5, 6} and {8, 9}; the last has a single
  // column.
  const Case cases[] = {
      {"plain", "1 3 5\n3 5\n7\n\n"},
      {"binned", "1 3 (2)\n3 (4)\n (1)\n"},
      {"column definition", "1 5 9\n2 5 8\n1 6 9\n"},
      {"single column", "4\n2\n"},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The captured text is dropped unchecked; this only keeps the reader's output out of the test
    // log.
    testing::internal::CaptureStdout();
    std::unique_ptr<Database> db = ReadFimi(dir.Write("in.dat", c.fimi));
    testing::internal::GetCapturedStdout();
    std::string path =
        Database::WriteDatabase(db.get(), "out", dir.Path(), DbFileTypeQel, DbTranslateByFileType);
    // The name "out" gains its extension from the file type. Each round overwrites the same file,
    // so the check after the loop sees what the last case, the single column, left behind.
    EXPECT_EQ(path, dir.File("out.db"));
    // With the file type given as unknown, ReadDatabase has to recognise the QEL format itself.
    std::unique_ptr<Database> back(Database::ReadDatabase(path, "", ItemSetTypeUint,
                                                          DbFileTypeUnknown,
                                                          DbTranslateByFileType));
    EXPECT_EQ(back->GetType(), Plain);
    // Both readers were asked for ItemSetTypeUint, so they must settle on the same concrete type
    // for the same alphabet.
    EXPECT_EQ(back->GetItemSetType(), db->GetItemSetType());
    dbtest::ExpectSameDatabase(*back, *db);
  }
  // One column is no column definition worth writing.
  EXPECT_EQ(testcommon::ReadText(dir.File("out.db")).find("cd: "), std::string::npos);
}

TEST(QelDbFile, WritesTheDocumentedLayout) {
  VerbosityGuard quiet(0);
  TempDir dir;
  const Items rowItems[] = {{0, 1}, {0}};
  ItemSet** rows = new ItemSet*[2];
  for (int r = 0; r < 2; ++r)
    rows[r] = ItemSet::Create(ItemSetTypeUint16, rowItems[r].data(),
                              static_cast<uint32_t>(rowItems[r].size()), 3, 0, 1);
  Database db(rows, 2, false, 0, 0);
  // Passed twice because without bin sizes an item's support equals the number of rows holding it:
  // item 0 is in two rows, item 1 in one, item 2 in none.
  const uint32_t counts[] = {2, 1, 0};
  db.SetAlphabet(3, counts, counts);
  QelDbFile().Write(&db, dir.File("doc.db"));
  // nI counts the items over both rows, 2 + 1 = 3, and mL is the longer row's length. Item 2
  // occurs nowhere but keeps its entry with support 0, so the supports still cover the whole
  // alphabet of aL=3.
  EXPECT_EQ(testcommon::ReadText(dir.File("doc.db")),
            "qel-db-01-1.0\n"
            "mi: nR=2 nT=2 nI=3 aL=3 mL=2 a?=0 b?=0 c?=0 d?=0\n"
            "as: 0.2 1.1 2.0\n"
            "2: 0 1\n"
            "1: 0\n");
}

TEST(QelDbFile, TranslatedWriteUsesInputValuesAndIsNotReadBack) {
  VerbosityGuard quiet(0);
  TempDir dir;
  // 7 is in both rows and 3 in one, so by descending support 7 gets code 0 and 3 gets code 1.
  std::unique_ptr<Database> db = ReadFimi(dir.Write("in.dat", "7 3\n7\n"));
  QelDbFile writer;
  writer.SetTranslate();
  testing::internal::CaptureStdout();
  writer.Write(db.get(), dir.File("t.db"));
  // The warning comes out even at verbosity 0, and without a line feed.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " ! Support for writing a translated QelDb is preliminary. At best.");
  // The supports stay in code order, 7 before 3, but the alphabet and the rows are sorted by input
  // value: the row of codes 0 1 is written as 3 7, not 7 3. The flag a?=1 marks the file as
  // translated.
  EXPECT_EQ(testcommon::ReadText(dir.File("t.db")),
            "qel-db-01-1.0\n"
            "mi: nR=2 nT=2 nI=3 aL=2 mL=2 a?=1 b?=0 c?=0 d?=0\n"
            "ab: 3 7\n"
            "as: 7.2 3.1\n"
            "2: 3 7\n"
            "1: 7\n");
  // The reader refuses on the a?=1 flag instead of taking input values for codes.
  EXPECT_EQ(testcommon::ThrownText([&] { ReadQel(dir.File("t.db")); }),
            "QelDbFile::Read - Cannot translate qel db files on the fly");

  // The writer still has its translate setting, so the missing translator alone causes the
  // refusal.
  db->SetItemTranslator(nullptr);
  EXPECT_EQ(testcommon::ThrownText([&] { writer.Write(db.get(), dir.File("u.db")); }),
            "QelDbFile::Write - Unable to translate without a translator");
}

TEST(QelDbFile, ClassedDatabaseKeepsItsLabels) {
  VerbosityGuard quiet(0);
  TempDir dir;
  const Items rowItems[] = {{0, 2}, {1, 3}, {0, 1, 2}};
  ItemSet** rows = new ItemSet*[3];
  for (int r = 0; r < 3; ++r)
    rows[r] = ItemSet::Create(ItemSetTypeUint16, rowItems[r].data(),
                              static_cast<uint32_t>(rowItems[r].size()), 4, 0, 1);
  ClassedDatabase db;
  db.SetRows(rows);
  db.SetNumRows(3);
  db.SetNumTransactions(3);
  // Items 0, 1 and 2 are each in two of the rows above and item 3 in one; there are no bin sizes,
  // so these are the rows per item as well.
  const uint32_t supports[] = {2, 2, 2, 1};
  db.SetAlphabet(4, supports, supports);
  db.ComputeEssentials();
  db.SetClassDefinition(2, new uint32_t[2]{2, 3});
  // One label per row, in row order, each taken from the class definition {2, 3}. Here the label
  // is also an item of its row: the first and third rows hold 2, the second holds 3.
  db.SetClassLabels(new uint32_t[3]{2, 3, 2});

  QelDbFile().Write(&db, dir.File("classed.db"));
  std::unique_ptr<Database> back = ReadQel(dir.File("classed.db"));
  // Has to be an ASSERT: the static_cast below is valid only for a classed database, so the test
  // must stop here on any other type.
  ASSERT_EQ(back->GetType(), Classed);
  auto* classed = static_cast<ClassedDatabase*>(back.get());
  EXPECT_EQ(RowsOf(*back), RowsOf(db));
  EXPECT_EQ(ArrayOf(back->GetClassDefinition(), back->GetNumClasses()),
            (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(ArrayOf(classed->GetClassLabels(), 3), (std::vector<uint32_t>{2, 3, 2}));
  // Counts follow the order of the class definition: class 2 labels two rows, class 3 one.
  EXPECT_EQ(ArrayOf(classed->GetClassNumRows(), 2), (std::vector<uint32_t>{2, 1}));
}

TEST(QelDbFile, ReadsWhatTheFormatAllows) {
  VerbosityGuard quiet(0);
  TempDir dir;
  // Headers out of order, an unknown tag, transaction ids, and blank lines after the rows.
  std::unique_ptr<Database> db =
      ReadQel(dir.Write("loose.db",
                        "qel-db-01-1.0\n"
                        "mi: nR=2 nT=2 nI=3 aL=3 mL=2 a?=0 b?=0 c?=0 d?=1\n"
                        "xy: anything at all\n"
                        "it: 0:10 1:20 2:30\n"
                        "as: 0.2 1.1 2.0\n"
                        "[5] 2: 0 1\n"
                        "[77] 1: 0\n"
                        "\n \t\n"));
  EXPECT_EQ(RowsOf(*db), (std::vector<Items>{{0, 1}, {0}}));
  // With d?=1 the number in brackets before the row's length becomes the row's id; it need not be
  // consecutive.
  EXPECT_EQ(db->GetRow(0)->GetId(), 5u);
  EXPECT_EQ(db->GetRow(1)->GetId(), 77u);
  EXPECT_EQ(db->GetItemTranslator()->TranslateBtoA(1), 20u);
  EXPECT_EQ(db->GetNumTransactions(), 2u);
  EXPECT_EQ(ArrayOf(db->GetAlphabetNumRows(), 3), (std::vector<uint32_t>{2, 1, 0}));

  // Bin sizes without "ar: ": the rows per item are counted.
  db = ReadQel(dir.Write("binned.db",
                         "qel-db-01-1.0\r\n"
                         "mi: nR=2 nT=5 nI=7 aL=2 mL=2 a?=0 b?=1 c?=0 d?=0\r\n"
                         "as: 0.5 1.2\r\n"
                         "2: 0 1 (2)\r\n"
                         "1: 0 (3)\r\n"));
  EXPECT_EQ(dbtest::SupportsOf(*db), (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(db->GetNumTransactions(), 5u);
  // The 7 counts each item once per transaction: two items in a row of bin size 2 and one in a row
  // of bin size 3 give 2 * 2 + 1 * 3.
  EXPECT_EQ(db->GetNumItems(), 7u);
  // Item 0 is in both rows, so its support is 2 + 3 = 5 but its row count 2; item 1 is only in the
  // first, with support 2 and one row.
  EXPECT_EQ(ArrayOf(db->GetAlphabetSupport(), 2), (std::vector<uint32_t>{5, 2}));
  EXPECT_EQ(ArrayOf(db->GetAlphabetNumRows(), 2), (std::vector<uint32_t>{2, 1}));
}

// Claims in the header must not size the miner's row lists: a small file could make them
// gigabytes large. The rows per item come from the rows read.
TEST(QelDbFile, RowsPerItemComeFromTheRowsNotTheClaims) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<uint32_t> numRows;
  };
  // In the first case the header claims 3 rows for every item, but only one row has items at all.
  // In the second, item 1 is claimed for two rows and occurs in none. In the third the counts
  // follow the alphabet line's order 2, 0, 1: item 2 is in two rows, item 0 in one, item 1 in
  // none.
  const Case cases[] = {
      {"supports of an unbinned file",
       "qel-db-01-1.0\nmi: nR=3 nT=3 nI=2 aL=3 mL=2 a?=0 b?=0 c?=0 d?=0\n"
       "as: 0.3 1.3 2.3\n2: 0 1\n0: \n0: \n",
       {1, 1, 0}},
      {"row counts of a binned file",
       "qel-db-01-1.0\nmi: nR=2 nT=5 nI=2 aL=2 mL=1 a?=0 b?=1 c?=0 d?=0\n"
       "as: 0.5 1.5\nar: 0,2 1,2\n1: 0 (2)\n1: 0 (3)\n",
       {2, 0}},
      {"an alphabet in another order",
       "qel-db-01-1.0\nmi: nR=2 nT=2 nI=3 aL=3 mL=2 a?=0 b?=0 c?=0 d?=0\n"
       "as: 2.2 0.2 1.2\n2: 0 2\n1: 2\n",
       {2, 1, 0}},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    std::unique_ptr<Database> db = ReadQel(dir.Write("claims.db", c.content));
    EXPECT_EQ(ArrayOf(db->GetAlphabetNumRows(), db->GetAlphabetSize()), c.numRows) << c.name;
  }
}

// "as: " for codes 0..n-1, all of support 0 except the last one.
std::string SupportLine(uint32_t n) {
  // No blank after the colon, since each entry brings its own: n = 3 gives "as: 0.0 1.0 2.1".
  std::string text = "as:";
  for (uint32_t i = 0; i < n; ++i) {
    text += ' ';
    text += std::to_string(i);
    text += i + 1 == n ? ".1" : ".0";
  }
  return text + "\n";
}

// The only row holds the highest code, so the chosen item set type must be wide enough for the
// whole alphabet. A size of 200 gives the row "1: 199".
std::string AlphabetFile(uint32_t alphabetSize) {
  return "qel-db-01-1.0\nmi: nR=1 nT=1 nI=1 aL=" + std::to_string(alphabetSize) +
         " mL=1 a?=0 b?=0 c?=0 d?=0\n" + SupportLine(alphabetSize) + "1: " +
         std::to_string(alphabetSize - 1) + "\n";
}

TEST(QelDbFile, RepresentationFollowsAlphabetSize) {
  struct Case {
    uint32_t alphabetSize;
    ItemSetType requested;
    ItemSetType expected;
  };
  // The general uint request narrows to 8 bits for 3 items. A bitmap request holds for 100 items
  // but not for 128, although the highest code there is 127, and turns into uint16 at 200. The
  // uint16 request widens at 100000, as code 99999 is beyond 65535.
  const Case cases[] = {
      {3, ItemSetTypeUint, ItemSetTypeUint8},
      {100, ItemSetTypeBM128, ItemSetTypeBM128},
      {128, ItemSetTypeBM128, ItemSetTypeBAI32},
      {200, ItemSetTypeBM128, ItemSetTypeUint16},
      // Its alphabet line is longer than 500,000 bytes.
      {100000, ItemSetTypeUint16, ItemSetTypeUint32},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alphabetSize);
    std::unique_ptr<Database> db = ReadQel(dir.Write("a.db", AlphabetFile(c.alphabetSize)),
                                           c.requested);
    EXPECT_EQ(db->GetItemSetType(), c.expected);
    EXPECT_EQ(db->GetRow(0)->GetType(), c.expected);
    EXPECT_EQ(RowsOf(*db), (std::vector<Items>{{c.alphabetSize - 1}}));
    // Only the last entry has a support other than 0, so this fails if the end of a long alphabet
    // line is lost.
    EXPECT_EQ(db->GetAlphabetSupport()[c.alphabetSize - 1], 1u);
  }
}

TEST(QelDbFile, ConsoleLinesAtVerbosityTwo) {
  TempDir dir;
  // Makes the relative path "sub/c.db" work, so the expected output does not depend on where the
  // temporary directory is.
  testcommon::WorkingDir cwd(dir.Path());
  dir.Write("sub/c.db",
            "qel-db-01-1.0\n"
            "mi: nR=2 nT=5 nI=7 aL=200 mL=2 a?=0 b?=1 c?=0 d?=0\n" +
                SupportLine(200) + "2: 0 1 (2)\n1: 0 (3)\n");
  VerbosityGuard level(2);
  testing::internal::CaptureStdout();
  std::unique_ptr<Database> db = ReadQel("sub/c.db", ItemSetTypeBM128);
  // The path is opened with a slash but shown with a backslash. The line "5t 2r, 7i" repeats the
  // header's nT, nR and nI.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "** Database :: \n"
            " * File:\t\tsub\\c.db (QEL format)\n"
            " * Database:\t\t5t 2r, 7i\n"
            " * \t\t\tpruned below support 0, maximum set length 2\n"
            " * \t\t\tdatabase has bin sizes.\n"
            " * Alphabet:\t\t200 items\n"
            " * Internal datatype:\t128bit bitmap\n"
            "\n");
  // The datatype line above names the requested bitmap, while the sets themselves are uint16
  // because 200 items do not fit in 128 bits.
  EXPECT_EQ(db->GetItemSetType(), ItemSetTypeUint16);

  {
    // Lasts only for this block, so the write below is checked at level 2 again.
    VerbosityGuard details(3);
    testing::internal::CaptureStdout();
    ReadQel("sub/c.db");
    const std::string output = testing::internal::GetCapturedStdout();
    // The carriage return moves back over the progress text, and the blanks after "done." pad it
    // to the 14 characters of "in progress..." so that nothing of it stays visible.
    EXPECT_NE(output.find(" (QEL format)\n * Reading header:\tin progress..."
                          "\r * Reading header:\tdone.         \n * Database:"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("uint16 value arrays\n * Reading data:\tin progress..."
                          "\r * Reading data:\tdone          \n** Finished reading database.\n\n"),
              std::string::npos)
        << output;
  }

  testing::internal::CaptureStdout();
  QelDbFile().Write(db.get(), "sub/w.db");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "** Writing QEL database to file\n"
            " * File:\t\tsub\\w.db\n"
            "** Finished writing database.\n\n");
}

TEST(QelDbFile, Refusals) {
  const std::string version = "qel-db-01-1.0\n";
  auto stats = [](const std::string& flags, const std::string& mL = "2") {
    return "mi: nR=2 nT=2 nI=3 aL=3 mL=" + mL + " " + flags + "\n";
  };
  const std::string plain = "a?=0 b?=0 c?=0 d?=0";
  const std::string head = version + stats(plain);
  // Agrees with the shared rows: item 0 is in both, item 1 in one, item 2 in neither. A case built
  // from these pieces is then refused for its own defect and not for a mismatch here.
  const std::string as = "as: 0.2 1.1 2.0\n";
  const std::string rows = "2: 0 1\n1: 0\n";
  struct Case {
    const char* name;
    std::string content;
    std::string error;
  };
  const Case cases[] = {
      {"empty file", "", "Can only read qel database files."},
      {"another format", "qel-pc-fis-1.3\n", "Can only read qel database files."},
      {"other version", "qel-db-01-1.1\n" + stats(plain) + as + rows,
       "Can only read qel database version 1.0 files."},
      {"no statistics", version, "Invalid statistics on line 2."},
      {"short statistics", version + "mi: nR=2 nT=2\n" + as + rows, "Invalid statistics on line 2."},
      {"statistics not numbers", version + "mi: nR=2 nT=x nI=3 aL=3 mL=2 " + plain + "\n",
       "Invalid statistics on line 2."},
      {"translated", version + stats("a?=1 b?=0 c?=0 d?=0") + as + rows,
       "Cannot translate qel db files on the fly"},
      {"no alphabet", head + rows, "no alphabet provided."},
      {"no supports", head + "ab: 0 1 2\n" + rows, "no supports provided."},
      {"short alphabet", head + "as: 0.2 1.1\n" + rows, "Alphabet size inconsistent."},
      {"short row counts", head + as + "ar: 0,2\n" + rows, "Alphabet size inconsistent."},
      {"support not a number", head + "as: 0.2 1.x 2.0\n" + rows, "Invalid number on line 3."},
      // The miner reserves row lists by these counts; a corrupt one must not reach it.
      {"support beyond the rows", head + "as: 0.2 1.4294967295 2.0\n" + rows,
       "Item in more rows than the database has on line 3."},
      {"rows per item beyond the rows", version + stats("a?=0 b?=1 c?=0 d?=0") + as +
                                            "ar: 0,2 1,3 2,0\n2: 0 1 (1)\n1: 0 (1)\n",
       "Item in more rows than the database has on line 4."},
      {"half a tuple", head + as + "ar: 0,2 1 2,0\n" + rows, "Invalid number on line 4."},
      {"alphabet value not a number", head + "ab: 0 one 2\n" + as + rows,
       "Invalid number on line 3."},
      {"short translator", head + as + "it: 0:5 1:6\n" + rows,
       "Translator size differs from the alphabet size on line 4."},
      {"translator not numbers", head + as + "it: 0:5 1:6 2:x\n" + rows,
       "Invalid number on line 4."},
      // A translator must translate back: neither a value nor a code may repeat.
      {"translator repeating a value", head + as + "it: 0:7 1:7 2:9\n" + rows,
       "Translator not one-to-one on line 4."},
      {"translator repeating a code", head + as + "it: 0:7 0:8 2:9\n" + rows,
       "Translator not one-to-one on line 4."},
      {"translator missing an alphabet item", head + as + "it: 0:7 1:8 5:9\n" + rows,
       "Translator lacks an item of the alphabet on line 4."},
      {"translator number beyond 32 bits", head + as + "it: 0:7 1:8 2:4294967296\n" + rows,
       "Invalid number on line 4."},
      {"item lists", head + as + "il: 1 2\n" + rows, "We drop this shizzle like it's hot."},
      {"column item beyond the alphabet", head + as + "cd: 0, 1 7\n" + rows,
       "Item beyond the alphabet on line 4."},
      {"class item not a number", head + as + "cl: a\n" + rows, "Invalid number on line 4."},
      {"fewer items than the count", head + as + "2: 0\n1: 0\n",
       "Fewer items than the row's count on line 4."},
      {"bin size instead of an item", version + stats("a?=0 b?=1 c?=0 d?=0") + as +
                                          "2: 0 (4)\n1: 0 (1)\n",
       "Fewer items than the row's count on line 4."},
      {"item beyond the alphabet", head + as + "1: 0\n2: 0 3\n", "Item beyond the alphabet on line 5."},
      // Without this the miner fails only after it has created its pattern file.
      {"item the alphabet does not list", head + "as: 0.2 1.1 7.0\n" + "1: 0\n2: 0 2\n",
       "Item not in the alphabet on line 5."},
      {"alphabet of other values", head + "ab: 5 6 7\n" + as + rows,
       "Item not in the alphabet on line 5."},
      {"item not a number", head + as + "2: 0 x\n1: 0\n", "Invalid row on line 4."},
      {"item beyond 32 bits", head + as + "2: 0 4294967296\n1: 0\n", "Invalid row on line 4."},
      {"repeated item", head + as + "2: 0 0\n1: 0\n", "Item repeated in the row on line 4."},
      {"more items than the count", head + as + "1: 0 1\n1: 0\n",
       "More items than the row's count on line 4."},
      {"more items than the count before the bin size",
       version + stats("a?=0 b?=1 c?=0 d?=0") + as + "1: 0 1 (1)\n1: 0 (1)\n",
       "More items than the row's count on line 4."},
      {"text after the row", head + as + "2: 0 1 x\n1: 0\n", "Invalid row on line 4."},
      {"unclosed bin size", version + stats("a?=0 b?=1 c?=0 d?=0") + as + "2: 0 1 (1\n1: 0 (1)\n",
       "Invalid row on line 4."},
      {"count not a number", head + as + "x: 0\n1: 0\n", "Invalid row on line 4."},
      {"row longer than the longest", head + as + "3: 0 1 2\n1: 0\n",
       "Row longer than the maximum set length on line 4."},
      {"missing bin size", version + stats("a?=0 b?=1 c?=0 d?=0") + as + "2: 0 1 (1)\n1: 0\n",
       "Invalid row on line 5."},
      {"bin sizes adding up beyond 32 bits", version + stats("a?=0 b?=1 c?=0 d?=0") + as +
                                                 "2: 0 1 (4294967295)\n1: 0 (1)\n",
       "Bin sizes add up beyond 32 bits on line 5."},
      {"missing class label", version + stats("a?=0 b?=0 c?=1 d?=0") + as + "cl: 0\n" +
                                  "2: 0 1 [0]\n1: 0\n",
       "Invalid row on line 6."},
      {"missing transaction id", version + stats("a?=0 b?=0 c?=0 d?=1") + as + "[1] 2: 0 1\n1: 0\n",
       "Invalid row on line 5."},
      {"fewer rows than nR", head + as + "2: 0 1\n",
       "Did not read `numRows` of rows. That means the database is invalid. Signing off."},
      {"more rows than nR", head + as + rows + "1: 2\n", "More rows than the header's nR=2 on line 6."},
      {"a row after blank lines", head + as + rows + "\n\n1: 2\n",
       "More rows than the header's nR=2 on line 8."},
      {"text after the rows", head + as + rows + "x\n", "More rows than the header's nR=2 on line 6."},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write("bad.db", c.content);
    // The whole text is compared, prefix and line number included. A file that is read without an
    // error gives "(nothing thrown)" and fails here as well.
    EXPECT_EQ(testcommon::ThrownText([&] { ReadQel(path); }), "QelDbFile::Read - " + c.error);
  }
  // This file was never written, so opening it fails before there is a line to name.
  EXPECT_EQ(testcommon::ThrownText([&] { ReadQel(dir.File("absent.db")); }),
            "QelDbFile::Read - Could not open file for reading.");
}

}  // namespace
