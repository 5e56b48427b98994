/*
 * Builds small in-memory databases whose rows carry class labels and checks that labels, per-class
 * row counts and supports stay in step with the rows through swaps, splits and a round trip to
 * disk. Most tests start from MakeClassed, which supplies rows, alphabet, class definition and
 * labels in that order. Per-class results are indexed by place in the class definition, not by
 * class item, so with definition 7 9 index 0 belongs to 7. Refused operations are recognised by
 * the exact text they throw.
 */
#include "db/ClassedDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "db/ItemTranslator.h"
#include "db/TransformFixtures.h"
#include "support/Verbosity.h"

using namespace transformfixtures;
using testcommon::ThrownText;

namespace {

// A null array becomes an empty vector, so a missing array shows up as a failed comparison instead
// of a crash.
std::vector<uint32_t> Values(const uint32_t* values, uint32_t count) {
  return values == nullptr ? std::vector<uint32_t>{} : std::vector<uint32_t>(values, values + count);
}

// Rows with their labels; class definition 7 9 unless another is given.
std::unique_ptr<ClassedDatabase> MakeClassed(const std::vector<Row>& rows,
                                             const std::vector<uint32_t>& labels,
                                             uint32_t alphabetSize,
                                             std::vector<uint32_t> classes = {7, 9}) {
  // Row counts other than 1 make the database binned: counts 2, 1, 3 give true, while 1, 1, 1 give
  // false.
  bool binned = false;
  for (const Row& row : rows) binned = binned || row.second != 1;
  auto db = std::make_unique<ClassedDatabase>(MakeRowArray(rows, ItemSetTypeUint16),
                                              static_cast<uint32_t>(rows.size()), binned, 0, 0);
  FillAlphabet(db.get(), alphabetSize);
  // SetClassDefinition and SetClassLabels receive raw heap arrays that this function does not
  // delete, so each gets a fresh copy rather than a pointer into the caller's vector.
  uint32_t* classItems = new uint32_t[classes.size()];
  std::copy(classes.begin(), classes.end(), classItems);
  db->SetClassDefinition(static_cast<uint32_t>(classes.size()), classItems);
  uint32_t* rowLabels = new uint32_t[labels.size()];
  std::copy(labels.begin(), labels.end(), rowLabels);
  db->SetClassLabels(rowLabels);
  return db;
}

// GoogleTest builds a new fixture object for each test, so the verbosity guard is in force from
// before the test body until after it.
class ClassedDatabaseTest : public ::testing::Test {
 protected:
  VerbosityGuard quiet{0};
};

TEST_F(ClassedDatabaseTest, ClassCountsFollowTheLabels) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<uint32_t> labels;
    std::vector<uint32_t> numRows;
    std::vector<uint32_t> support;
  };
  // The first array adds up rows per class, the second their row counts. In the binned case label
  // 7 has the rows counted 2 and 3, giving 2 rows and support 5. In the last case label 8 is not
  // in the definition 7 9, so that row is left out of both arrays and class 9 stays at 0.
  const Case cases[] = {
      {"plain", PlainRows({{0}, {1}, {0, 1}}), {7, 9, 7}, {2, 1}, {2, 1}},
      {"binned", {{{0}, 2}, {{1}, 1}, {{0, 1}, 3}}, {7, 9, 7}, {2, 1}, {5, 1}},
      {"label outside the definition", PlainRows({{0}, {1}, {0, 1}}), {7, 8, 7}, {2, 0}, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = MakeClassed(c.rows, c.labels, 2);
    EXPECT_EQ(db->GetType(), Classed);
    EXPECT_EQ(Values(db->GetClassLabels(), 3), c.labels);
    EXPECT_EQ(Values(db->GetClassNumRows(), 2), c.numRows);
    EXPECT_EQ(Values(db->GetClassSupport(), 2), c.support);
  }
}

TEST_F(ClassedDatabaseTest, SetClassLabelsRefusals) {
  auto labelled = MakeClassed(PlainRows({{0}}), {7}, 1);
  ClassedDatabase empty;
  struct Case {
    ClassedDatabase* db;
    const char* expected;
  };
  const Case cases[] = {
      {labelled.get(), "ClassedDatabase::SetClassLabels - Cannot reset class info."},
      {&empty, "ClassedDatabase::SetClassLabels - Set NumRows before setting class labels."},
  };
  for (const Case& c : cases) {
    // The labels are adopted even when refused (the sanitizer build reports a leak otherwise).
    EXPECT_EQ(ThrownText([&] { c.db->SetClassLabels(new uint32_t[1]{9}); }), c.expected);
  }
  // The refused call must leave the first label in force, so 7 is expected and not the 9 passed
  // above.
  EXPECT_EQ(Values(labelled->GetClassLabels(), 1), std::vector<uint32_t>{7});
}

TEST_F(ClassedDatabaseTest, SplitByClassLabelsGivesOnePlainDatabasePerClass) {
  // The last row has label 5, which is no class of the definition 7 9, so it goes into neither
  // part. The rows labelled 7 keep their relative order in part 0.
  auto db = MakeClassed({{{0}, 2}, {{1, 2}, 1}, {{0, 2}, 3}, {{2}, 1}}, {7, 9, 7, 5}, 3);
  Database** parts = db->SplitByClassLabels();
  EXPECT_EQ(parts[0]->GetType(), Plain);
  EXPECT_EQ(dynamic_cast<ClassedDatabase*>(parts[0]), nullptr);
  EXPECT_EQ(RowsOf(parts[0]), (std::vector<Row>{{{0}, 2}, {{0, 2}, 3}}));
  EXPECT_EQ(RowsOf(parts[1]), (std::vector<Row>{{{1, 2}, 1}}));
  EXPECT_EQ(parts[0]->GetNumTransactions(), 5u);
  for (int c = 0; c < 2; ++c) {
    // Each part keeps the full alphabet of 3 even where an item has no row left, as with item 1 in
    // part 0.
    EXPECT_EQ(parts[c]->GetAlphabetSize(), 3u);
    ExpectStatisticsMatchRows(parts[c]);
  }
  DeleteDatabases(parts, 2);
}

TEST_F(ClassedDatabaseTest, ClassItemListedTwiceKeepsItsRowsInTheFirstPlace) {
  // There is one part per entry of the definition, not per distinct class item. Both rows labelled
  // 7 go to index 0, and the second 7 at index 2 gets an empty part, so the row counts still add
  // up to 3.
  auto db = MakeClassed(PlainRows({{0}, {1}, {0, 1}}), {7, 9, 7}, 2, {7, 9, 7});
  EXPECT_EQ(Values(db->GetClassNumRows(), 3), (std::vector<uint32_t>{2, 1, 0}));
  Database** parts = db->SplitByClassLabels();
  EXPECT_EQ(parts[0]->GetNumRows(), 2u);
  EXPECT_EQ(parts[2]->GetNumRows(), 0u);
  DeleteDatabases(parts, 3);
}

TEST_F(ClassedDatabaseTest, SplitOnItemSetKeepsLabelsWithTheirRows) {
  struct Case {
    const char* name;
    Items itemSet;
    std::vector<Items> without, with;
    std::vector<uint32_t> withoutLabels, withLabels;
    std::vector<uint32_t> withoutNumRows, withNumRows;
  };
  // Index 0 takes the rows that lack the item set and index 1 those that contain it. The empty set
  // is contained in every row, so all four rows land at index 1 and index 0 is a database without
  // rows.
  const Case cases[] = {
      {"item 1", {1}, {{0}, {0, 2}}, {{1}, {1, 2}}, {7, 7}, {9, 9}, {2, 0}, {0, 2}},
      {"empty set", {}, {}, {{0}, {1}, {0, 2}, {1, 2}}, {}, {7, 9, 7, 9}, {0, 0}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = MakeClassed(PlainRows({{0}, {1}, {0, 2}, {1, 2}}), {7, 9, 7, 9}, 3);
    // The two vectors die at the end of this statement, so the lookup of 30 below relies on the
    // translator not reading through these pointers again.
    db->SetItemTranslator(std::make_unique<ItemTranslator>(std::vector<uint32_t>{10, 20, 30}.data(),
                                             std::vector<uint32_t>{0, 1, 2}.data(), 3));
    std::unique_ptr<ItemSet> itemSet(MakeRow(c.itemSet));
    Database** parts = db->SplitOnItemSet(itemSet.get());
    const std::vector<Items>* expectedRows[2] = {&c.without, &c.with};
    const std::vector<uint32_t>* expectedLabels[2] = {&c.withoutLabels, &c.withLabels};
    const std::vector<uint32_t>* expectedNumRows[2] = {&c.withoutNumRows, &c.withNumRows};
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(side);
      auto* part = dynamic_cast<ClassedDatabase*>(parts[side]);
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(RowsOf(part), PlainRows(*expectedRows[side]));
      EXPECT_EQ(Values(part->GetClassLabels(), part->GetNumRows()), *expectedLabels[side]);
      EXPECT_EQ(Values(part->GetClassNumRows(), 2), *expectedNumRows[side]);
      EXPECT_EQ(Values(part->GetClassDefinition(), part->GetNumClasses()),
                (std::vector<uint32_t>{7, 9}));
      ASSERT_NE(part->GetItemTranslator(), nullptr);
      // Each part carries a translator object of its own with the same mapping, rather than
      // sharing the one of the source database.
      EXPECT_NE(part->GetItemTranslator(), db->GetItemTranslator());
      EXPECT_EQ(part->GetItemTranslator()->TranslateBtoA(2), 30u);
      ExpectStatisticsMatchRows(part);
    }
    DeleteDatabases(parts, 2);
  }
}

TEST_F(ClassedDatabaseTest, SplitsWithoutLabels) {
  // Rows without labels cannot be split by class; no rows make empty classes.
  ClassedDatabase unlabelled(MakeRowArray(PlainRows({{0}, {1}}), ItemSetTypeUint16), 2, false,
                             0, 0);
  FillAlphabet(&unlabelled, 2);
  unlabelled.SetClassDefinition(2, new uint32_t[2]{7, 9});
  std::unique_ptr<ItemSet> itemSet(MakeRow({0}));
  EXPECT_EQ(ThrownText([&] { unlabelled.SplitByClassLabels(); }),
            "ClassedDatabase::SplitByClassLabels - No class labels set.");
  EXPECT_EQ(ThrownText([&] { unlabelled.SplitOnItemSet(itemSet.get()); }),
            "ClassedDatabase::SplitOnItemSet - No class labels set.");

  // With zero rows there is nothing to label, so the split works without SetClassLabels and the
  // counts read 0 for both classes.
  ClassedDatabase empty;
  empty.SetClassDefinition(2, new uint32_t[2]{7, 9});
  Database** parts = empty.SplitByClassLabels();
  EXPECT_EQ(parts[0]->GetNumRows(), 0u);
  EXPECT_EQ(parts[1]->GetNumRows(), 0u);
  EXPECT_EQ(Values(empty.GetClassNumRows(), 2), (std::vector<uint32_t>{0, 0}));
  DeleteDatabases(parts, 2);
}

TEST_F(ClassedDatabaseTest, SwapRowsMovesLabelsAlong) {
  auto db = MakeClassed(PlainRows({{0}, {1}, {0, 1}}), {7, 9, 9}, 2);
  db->SwapRows(0, 2);
  EXPECT_EQ(RowsOf(db.get()), PlainRows({{0, 1}, {1}, {0}}));
  EXPECT_EQ(Values(db->GetClassLabels(), 3), (std::vector<uint32_t>{9, 9, 7}));
  EXPECT_EQ(ThrownText([&] { db->SwapRows(1, 3); }),
            "ClassedDatabase::SwapRows - Row index out of range.");
}

TEST_F(ClassedDatabaseTest, SwapRandomizeLeavesLabelsInPlace) {
  auto db = MakeClassed(PlainRows({{0}, {1}, {2}, {0, 1}}), {7, 9, 7, 9}, 3);
  db->SwapRandomize(10);
  EXPECT_EQ(Values(db->GetClassLabels(), 4), (std::vector<uint32_t>{7, 9, 7, 9}));
  // Items may move between rows, so contents are not compared, but a row's length must survive:
  // the three single-item rows still hold one item each.
  for (uint32_t r = 0; r < 3; ++r) EXPECT_EQ(db->GetRow(r)->GetLength(), 1u);
}

TEST_F(ClassedDatabaseTest, CloneIsAPlainDatabase) {
  auto db = MakeClassed(PlainRows({{0}, {1}}), {7, 9}, 2);
  std::unique_ptr<Database> clone(db->Clone());
  EXPECT_EQ(clone->GetType(), Plain);
  EXPECT_EQ(dynamic_cast<ClassedDatabase*>(clone.get()), nullptr);
  EXPECT_EQ(RowsOf(clone.get()), RowsOf(db.get()));
}

TEST_F(ClassedDatabaseTest, OperationsOutsideTheClassedDatabaseAreRefused) {
  auto db = MakeClassed(PlainRows({{0}, {1}}), {7, 9}, 2);
  std::unique_ptr<ItemSet> itemSet(MakeRow({0}));
  uint32_t sizes[2];
  uint32_t indices[] = {0};
  // Starts as null so that the check at the end can tell that the refused SplitForClassification
  // stored nothing here.
  Database* dbs[1] = {nullptr};
  struct Case {
    std::function<void()> call;
    const char* expected;
  };
  const Case cases[] = {
      {[&] { db->Transpose(); }, "ClassedDatabase::Transpose - Not implemented."},
      {[&] { db->Bin(); }, "ClassedDatabase::Bin - Not implemented."},
      {[&] { db->UnBin(); }, "ClassedDatabase::UnBin - Not implemented."},
      {[&] { db->RandomizeRowOrder(3); }, "ClassedDatabase::RandomizeRowOrder - Not implemented."},
      {[&] { db->RemoveDuplicateTransactions(); },
       "ClassedDatabase::RemoveDuplicateTransactions - Not implemented."},
      {[&] { db->Split(2); }, "ClassedDatabase::Split - Not implemented."},
      {[&] { db->SplitForCrossValidation(2, sizes, false); },
       "ClassedDatabase::SplitForCrossValidation - Not implemented."},
      {[&] { db->SplitForCrossValidationIntoDBs(2, false); },
       "ClassedDatabase::SplitForCrossValidationIntoDBs - Not implemented."},
      {[&] { db->SplitForClassification(1, indices, dbs); },
       "ClassedDatabase::SplitForClassification - Not implemented."},
      {[&] { db->Subset(indices, 1); }, "ClassedDatabase::Subset - Not implemented."},
      {[&] { db->RemoveRow(0); }, "ClassedDatabase::RemoveRow - Not implemented."},
      {[&] { db->RemoveRows(indices, 1); }, "ClassedDatabase::RemoveRows - Not implemented."},
      {[&] { db->RemoveRows(itemSet.get()); }, "ClassedDatabase::RemoveRows - Not implemented."},
      {[&] { db->RemoveRows(std::vector<bool>{true, false}); },
       "ClassedDatabase::RemoveRows - Not implemented."},
  };
  for (const Case& c : cases) EXPECT_EQ(ThrownText(c.call), c.expected);
  EXPECT_EQ(RowsOf(db.get()), PlainRows({{0}, {1}}));
  EXPECT_EQ(dbs[0], nullptr);
}

TEST_F(ClassedDatabaseTest, NativeFileRoundTripKeepsLabelsAndCounts) {
  testcommon::TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  // The first row has label 9 while the definition starts with 7, so a mix-up of the two orders
  // would show. Class 7 has one row with count 1, class 9 two rows with 2 + 4 = 6, and the total
  // is 7.
  auto db = MakeClassed({{{0, 2}, 2}, {{1}, 1}, {{2}, 4}}, {9, 7, 9}, 3);
  std::string written = Database::WriteDatabase(db.get(), "classed", dir.Path() + "/",
                                                DbFileTypeQel, DbNoTranslation);
  EXPECT_EQ(written, dir.Path() + "/classed.db");
  std::unique_ptr<Database> read(Database::ReadDatabase("classed.db", dir.Path(), ItemSetTypeUint16,
                                                        DbFileTypeQel, DbNoTranslation));
  auto* back = dynamic_cast<ClassedDatabase*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetType(), Classed);
  EXPECT_EQ(RowsOf(back), RowsOf(db.get()));
  EXPECT_EQ(back->GetNumTransactions(), 7u);
  EXPECT_EQ(Values(back->GetClassDefinition(), back->GetNumClasses()),
            (std::vector<uint32_t>{7, 9}));
  EXPECT_EQ(Values(back->GetClassLabels(), 3), (std::vector<uint32_t>{9, 7, 9}));
  EXPECT_EQ(Values(back->GetClassNumRows(), 2), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(Values(back->GetClassSupport(), 2), (std::vector<uint32_t>{1, 6}));
  ExpectStatisticsMatchRows(back);
}

}  // namespace
