// Reading the shared benchmark datasets, checked against a plain recount of each file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DbTestFiles.h"
#include "common/FileText.h"
#include "common/ItemsOf.h"
#include "common/TempDir.h"
#include "common/WorkingDir.h"
#include "common/TestPaths.h"
#include "db/Database.h"
#include "support/Verbosity.h"

using dbtest::Items;

namespace {

// Expected values gathered without the database readers, so an error in them cannot slip into both
// sides of a comparison. Both flags start true and are only ever cleared.
struct Recount {
  std::vector<Items> rows;
  // Occurrences per value: a value repeated within one line counts each time.
  std::map<uint32_t, uint32_t> support;
  uint64_t numItems = 0;
  bool sameLength = true;
  bool disjointColumns = true;
};

Recount CountFile(const std::string& path) {
  Recount count;
  std::istringstream lines(testcommon::ReadText(path));
  std::map<uint32_t, size_t> columnOf;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream tokens(line);
    Items row;
    // Extraction stops at the first token that is not a number, so this suits plain rows of
    // numbers only. A blank line still yields a row, an empty one.
    for (uint32_t value; tokens >> value;) row.push_back(value);
    for (size_t j = 0; j < row.size(); ++j) {
      ++count.support[row[j]];
      // emplace leaves an existing entry alone, so columnOf keeps the position where a value was
      // first seen. After the line "10 20", a line "20 11" clears the flag: 20 was first at index
      // 1 and now stands at 0.
      auto [at, added] = columnOf.emplace(row[j], j);
      count.disjointColumns = count.disjointColumns && (added || at->second == j);
    }
    count.numItems += row.size();
    // The first row has nothing to compare with, so it is measured against itself, which also
    // keeps rows[0] from being read while rows is empty.
    count.sameLength = count.sameLength && row.size() == (count.rows.empty() ? row.size()
                                                                             : count.rows[0].size());
    count.rows.push_back(row);
  }
  return count;
}

struct DatasetCase {
  const char* file;
  uint32_t rows;
  uint32_t items;
  uint32_t maxLength;
  ItemSetType type;
};

void PrintTo(const DatasetCase& c, std::ostream* os) { *os << c.file; }

// One test per dataset, so that an absent file shows as skipped rather than passed.
class SharedDatasetRead : public testing::TestWithParam<DatasetCase> {};

TEST_P(SharedDatasetRead, ReadAsTheRecountSays) {
  const DatasetCase& c = GetParam();
  const std::string path = testpaths::SharedDataset(c.file);
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  VerbosityGuard quiet(0);
  // Not const, because the support lookups below use the map's operator[].
  Recount count = CountFile(path);
  std::unique_ptr<Database> db;
  {
    // The dataset is retrieved by its bare file name, so its directory has to be the current one
    // during the call; the block confines the change to that.
    testcommon::WorkingDir cwd(std::filesystem::path(path).parent_path().string());
    db.reset(Database::RetrieveDatabase(c.file, ItemSetTypeUint, DbFileTypeUnknown));
  }
  // The row loop at the end runs to c.rows, so a wrong row count has to stop the test here.
  ASSERT_EQ(db->GetNumRows(), c.rows);
  EXPECT_EQ(count.rows.size(), c.rows);
  EXPECT_EQ(db->GetAlphabetSize(), c.items);
  EXPECT_EQ(count.support.size(), c.items);
  EXPECT_EQ(db->GetMaxSetLength(), c.maxLength);
  // The read asked for ItemSetTypeUint, yet the rows are expected in the narrower type listed for
  // the dataset.
  EXPECT_EQ(db->GetItemSetType(), c.type);
  EXPECT_EQ(db->GetNumItems(), count.numItems);
  EXPECT_EQ(db->GetNumTransactions(), c.rows);
  // Columns are expected exactly when the rows are equally long and no value occurs at two
  // positions. Each row then has one item per column, so the column count equals the longest row.
  EXPECT_EQ(db->HasColumnDefinition(), count.sameLength && count.disjointColumns);
  if (db->HasColumnDefinition()) {
    EXPECT_EQ(db->GetNumColumns(), c.maxLength);
  }

  // Codes by descending support, the larger value first among equals.
  const ItemTranslator* translator = db->GetItemTranslator();
  ASSERT_NE(translator, nullptr);
  const uint32_t* supports = db->GetAlphabetSupport();
  for (uint32_t k = 0; k < c.items; ++k) {
    const uint32_t value = translator->TranslateBtoA(k);
    ASSERT_EQ(supports[k], count.support[value]) << "code " << k;
    // Each row stands for one transaction here, so the number of rows holding an item equals its
    // support.
    EXPECT_EQ(db->GetAlphabetNumRows()[k], supports[k]);
    if (k > 0) {
      const uint32_t previous = translator->TranslateBtoA(k - 1);
      ASSERT_TRUE(supports[k - 1] > supports[k] || previous > value) << "code " << k;
    }
  }
  // Row r must still be line r of the file. Items within a row may be ordered by code rather than
  // by value, so both sides are sorted before they are compared.
  for (uint32_t r = 0; r < c.rows; ++r) {
    Items values;
    for (uint32_t code : testcommon::ItemsOf(db->GetRow(r)))
      values.push_back(translator->TranslateBtoA(code));
    std::sort(values.begin(), values.end());
    Items expected = count.rows[r];
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(values, expected) << "row " << r;
  }
}

// File, rows, distinct items, longest row and expected item set type. The 75 and 119 codes fit in
// 8 bits, while 870 and 16470 need 16.
const DatasetCase kDatasetCases[] = {
    {"chess.dat", 3196, 75, 37, ItemSetTypeUint8},
    {"mushroom.dat", 8124, 119, 23, ItemSetTypeUint8},
    {"retail.dat", 88162, 16470, 76, ItemSetTypeUint16},
    {"T10I4D100K.dat", 100000, 870, 29, ItemSetTypeUint16},
};

INSTANTIATE_TEST_SUITE_P(Shared, SharedDatasetRead, testing::ValuesIn(kDatasetCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the part from the dot on is cut: "chess.dat" becomes
                           // "chess".
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

TEST(SharedDatasets, MushroomConsoleLines) {
  const std::string path = testpaths::SharedDataset("mushroom.dat");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  testcommon::WorkingDir cwd(std::filesystem::path(path).parent_path().string());
  VerbosityGuard level(2);
  testing::internal::CaptureStdout();
  std::unique_ptr<Database> db(
      Database::RetrieveDatabase("mushroom.dat", ItemSetTypeUint, DbFileTypeUnknown));
  // Each \r returns to the start of the line, so later text overwrites earlier text. The stats
  // take 22 characters and the 24 spaces bring that to 46, enough to cover the 32 of "Reading
  // database, in progress...". The last figure is 8124 rows times 23 items, 186852.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "** Database\n"
            " * File:\t\tmushroom.dat ()\n"
            " * Status:\t\tScanning file, in progress...\r"
            " * Status:\t\tReading database, in progress...\r"
            "\r * Stats:\t\t8124r 23c 119i 186852o" +
                std::string(24, ' ') + "\n\n");
  EXPECT_EQ(db->GetName(), "mushroom");
}

// Writes the same database twice with the file type left unknown, so the name decides: "mushroom"
// gives the native format and "mushroom.dat" gives FIMI. Each copy is read back from the path that
// WriteDatabase returns.
TEST(SharedDatasets, NativeCopyReadsBackTheSame) {
  const std::string path = testpaths::SharedDataset("mushroom.dat");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  VerbosityGuard quiet(0);
  testcommon::TempDir dir;
  std::unique_ptr<Database> db(Database::ReadDatabase(path, "", ItemSetTypeUint,
                                                      DbFileTypeUnknown, DbTranslateByFileType));
  std::string written = Database::WriteDatabase(db.get(), "mushroom", dir.Path(),
                                                DbFileTypeUnknown, DbTranslateByFileType);
  std::unique_ptr<Database> back(Database::ReadDatabase(written, "", ItemSetTypeUint,
                                                        DbFileTypeUnknown, DbTranslateByFileType));
  EXPECT_EQ(back->GetName(), "mushroom");
  dbtest::ExpectSameDatabase(*back, *db);

  // The FIMI copy holds the input values again.
  written = Database::WriteDatabase(db.get(), "mushroom.dat", dir.Path(), DbFileTypeUnknown,
                                    DbTranslateByFileType);
  back.reset(Database::ReadDatabase(written, "", ItemSetTypeUint, DbFileTypeUnknown,
                                    DbTranslateByFileType));
  EXPECT_EQ(dbtest::RowsOf(*back), dbtest::RowsOf(*db));
  // Equal rows only show that the codes agree. Comparing the translators shows that each code
  // still stands for the same input value.
  EXPECT_EQ(back->GetItemTranslator()->ToPairString(), db->GetItemTranslator()->ToPairString());
}

}  // namespace
