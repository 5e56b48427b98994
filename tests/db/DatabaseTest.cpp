/*
 * Checks how a Database derives its counts from hand-built rows, how it rebuilds alphabet
 * statistics and occurrence lists, and how it copies itself. MakeRows turns literal item lists and
 * supports into a heap array of rows, which a test hands over through the constructor or SetRows.
 * Expected numbers depend on the binned flag, because the support of a binned row is the number of
 * transactions it stands for. The clone tests read a small file or fill a ClassedDatabase, then
 * look at the copy alone.
 */
#include "db/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DbTestFiles.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "db/ClassedDatabase.h"
#include "db/FimiDbFile.h"
#include "support/Verbosity.h"

using dbtest::ArrayOf;
using dbtest::Items;

namespace {

struct RowWithSupport {
  Items items;
  uint32_t support;
};

// Neither the array nor its rows are freed by the callers, which pass them straight on to a
// database. An empty list still gives a non-null array, so the row count has to travel with it.
ItemSet** MakeRows(const std::vector<RowWithSupport>& wanted) {
  ItemSet** rows = new ItemSet*[wanted.size()];
  for (size_t r = 0; r < wanted.size(); ++r)
    rows[r] = ItemSet::Create(ItemSetTypeUint16, wanted[r].items.data(),
                              static_cast<uint32_t>(wanted[r].items.size()), 0, 0,
                              wanted[r].support);
  return rows;
}

TEST(Database, EmptyDatabase) {
  Database db;
  EXPECT_EQ(db.GetName(), "unknown");
  EXPECT_EQ(db.GetMaxSetLength(), 0xFFFFFFFFu);
  EXPECT_EQ(db.GetItemSetType(), ItemSetTypeUnknown);
  EXPECT_EQ(db.GetRows(), nullptr);
}

TEST(Database, RowConstructorFillsMissingStatistics) {
  struct Case {
    const char* name;
    std::vector<RowWithSupport> rows;
    bool binned;
    uint32_t numTransactions;
    uint64_t numItems;
    uint32_t expectedTransactions;
    uint64_t expectedItems;
    uint32_t expectedMaxLength;
  };
  // In "binned sums supports" the transactions are 3 + 2 + 4 = 9 and the items 2*3 + 0*2 + 1*4 =
  // 10, so an empty row adds transactions but no items. In "binned keeps the transactions passed"
  // the 7 stands although the supports add up to 3, while the items are still computed as 2*3 = 6.
  const Case cases[] = {
      {"no rows", {}, false, 5, 0, 0, 0, 0},
      {"unbinned ignores the transactions passed", {{{1, 2}, 1}, {{3}, 1}}, false, 99, 0, 2, 3, 2},
      {"binned sums supports", {{{1, 2}, 3}, {{}, 2}, {{3}, 4}}, true, 0, 0, 9, 10, 2},
      {"binned keeps the transactions passed", {{{1, 2}, 3}}, true, 7, 0, 7, 6, 2},
      {"items passed are kept", {{{1, 2, 3}, 1}}, false, 0, 42, 1, 42, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db(MakeRows(c.rows), static_cast<uint32_t>(c.rows.size()), c.binned,
                c.numTransactions, c.numItems);
    EXPECT_EQ(db.GetNumTransactions(), c.expectedTransactions);
    EXPECT_EQ(db.GetNumItems(), c.expectedItems);
    EXPECT_EQ(db.GetMaxSetLength(), c.expectedMaxLength);
    // The type is taken over from the rows, so without rows it stays unknown.
    EXPECT_EQ(db.GetItemSetType(), c.rows.empty() ? ItemSetTypeUnknown : ItemSetTypeUint16);
  }
}

TEST(Database, ComputeEssentialsAndOccurrencesFollowTheRows) {
  Database db(MakeRows({{{0, 2}, 3}, {{2}, 1}, {{0, 2}, 2}}), 3, true, 0, 0);
  // Stale counts, as after a transformation; item 1 is in no row.
  const uint32_t stale[] = {9, 9, 9};
  db.SetAlphabet(3, stale, stale);
  db.ComputeEssentials();
  // Item 0 is in the rows with supports 3 and 2, giving support 5 over two rows; item 2 is in all
  // three, giving 3 + 1 + 2 = 6. Item 1 must drop from the stale 9 to 0.
  EXPECT_EQ(ArrayOf(db.GetAlphabetSupport(), 3), (std::vector<uint32_t>{5, 0, 6}));
  EXPECT_EQ(ArrayOf(db.GetAlphabetNumRows(), 3), (std::vector<uint32_t>{2, 0, 3}));
  // Lengths weighted by support: 2*3 + 1*1 + 2*2 = 11.
  EXPECT_EQ(db.GetNumItems(), 11u);
  EXPECT_EQ(db.GetMaxSetLength(), 2u);
  // The lists rely on the row counts per item, so this has to follow ComputeEssentials; with the
  // stale counts it would not match the rows.
  db.CalcAlphabetOccurences();
  uint32_t** lists = db.GetAlphabetOccurences();
  EXPECT_EQ(ArrayOf(lists[0], 2), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(ArrayOf(lists[2], 3), (std::vector<uint32_t>{0, 1, 2}));

  // New counts rebuild the lists that existed.
  const uint32_t rowCounts[] = {2, 0, 3};
  db.SetAlphabet(3, rowCounts, rowCounts);
  ASSERT_NE(db.GetAlphabetOccurences(), nullptr);
  EXPECT_EQ(ArrayOf(db.GetAlphabetOccurences()[2], 3), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(Database, OccurrencesNeedMatchingRowCounts) {
  Database db(MakeRows({{{0, 1}, 1}, {{1}, 1}}), 2, false, 0, 0);
  // Sets a size without any counts, which is the first of the two refused states.
  db.SetAlphabetSize(2);
  EXPECT_EQ(testcommon::ThrownText([&] { db.CalcAlphabetOccurences(); }),
            "Database::CalcAlphabetOccurences - geen alphabet num rows available\n");
  // Counts below the rows' must not write past a list.
  const uint32_t tooFew[] = {1, 1};
  // Item 1 is in both rows but is given a count of 1, so its second row would have no place in the
  // list.
  db.SetAlphabet(2, tooFew, tooFew);
  EXPECT_EQ(testcommon::ThrownText([&] { db.CalcAlphabetOccurences(); }),
            "Database::CalcAlphabetOccurences - Row counts do not match the rows.");
  EXPECT_EQ(db.GetAlphabetOccurences(), nullptr);
}

TEST(Database, CloneIsDeep) {
  VerbosityGuard quiet(0);
  testcommon::TempDir dir;
  FimiDbFile file;
  // Value 5 has the highest support, 2 + 1 = 3, and so gets code 0. It is in both rows, which is
  // why two entries of list 0 are compared below.
  std::unique_ptr<Database> db(file.Read(dir.Write("c.dat", "1 5 9 (2)\n2 5 8 (1)\n")));
  db->CalcAlphabetOccurences();
  db->SetClassDefinition(1, new uint32_t[1]{4});
  db->SetName("copied");
  std::unique_ptr<Database> copy(db->Clone());
  const std::vector<Items> rows = dbtest::RowsOf(*db);
  const std::vector<std::string> columns = dbtest::ColumnTexts(*db);
  const std::string pairs = db->GetItemTranslator()->ToPairString();
  const uint32_t n = db->GetAlphabetSize();
  const std::vector<uint32_t> firstList = ArrayOf(db->GetAlphabetOccurences()[0], 2);
  // The source goes before the copy is looked at. What the test expects was put into vectors and
  // strings beforehand, so a pointer shared between the two databases would now dangle.
  db.reset();

  EXPECT_EQ(copy->GetName(), "copied");
  EXPECT_EQ(dbtest::RowsOf(*copy), rows);
  EXPECT_EQ(dbtest::SupportsOf(*copy), (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(copy->GetNumTransactions(), 3u);
  EXPECT_EQ(copy->GetAlphabetSize(), n);
  EXPECT_EQ(dbtest::ColumnTexts(*copy), columns);
  EXPECT_EQ(copy->GetItemTranslator()->ToPairString(), pairs);
  EXPECT_EQ(ArrayOf(copy->GetAlphabetOccurences()[0], 2), firstList);
  EXPECT_EQ(ArrayOf(copy->GetClassDefinition(), copy->GetNumClasses()),
            (std::vector<uint32_t>{4}));
  EXPECT_EQ(copy->GetPath(), dir.Path() + "/");
}

TEST(Database, CloneOfClassedDatabaseIsPlain) {
  ClassedDatabase db;
  db.SetRows(MakeRows({{{0}, 1}, {{1}, 1}}));
  db.SetNumRows(2);
  db.SetClassDefinition(2, new uint32_t[2]{0, 1});
  db.SetClassLabels(new uint32_t[2]{0, 1});
  // The copy is made from an object with class labels, yet it has to come out as a plain database
  // with the same rows.
  std::unique_ptr<Database> copy(db.Clone());
  EXPECT_EQ(copy->GetType(), Plain);
  EXPECT_EQ(copy->GetNumRows(), 2u);
  // Tests the dynamic type of the object as well, since GetType alone could report Plain for a
  // classed copy.
  EXPECT_EQ(dynamic_cast<ClassedDatabase*>(copy.get()), nullptr);
}

}  // namespace
