/*
 * Exercises the operations that rearrange a database: binning and unbinning, removing duplicates,
 * shuffling, swap randomization and the various splits. Tests build a small database from literal
 * rows, transform it and read the rows back as plain values. Where the row order is not part of
 * the contract both sides are compared sorted; elsewhere the exact order is checked.
 * ExpectStatisticsMatchRows follows most transformations, because rows and stored counts must
 * change together. Random operations draw from one shared generator, so a test that needs a
 * repeatable result seeds it right before the call or passes a seed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/ThrownText.h"
#include "db/Database.h"
#include "db/TransformFixtures.h"
#include "support/Random.h"
#include "support/Verbosity.h"

using namespace transformfixtures;
using testcommon::ThrownText;

namespace {

// Twenty distinct rows over eight items (Bin leaves all twenty), so shuffles and swaps have room to move.
std::vector<Row> TwentyRows() {
  // The set bits of r + 1 choose among items 0 to 4. As r + 1 runs from 1 to 20 and fits in five
  // bits, no two rows are alike. For r = 4 the value 5 has bits 0 and 2 set, and 5 + 4 % 3 adds
  // item 6, giving {0, 2, 6}.
  std::vector<Row> rows;
  for (uint32_t r = 0; r < 20; ++r) {
    Items items;
    for (uint32_t item = 0; item < 5; ++item)
      if ((r + 1) & (1u << item)) items.push_back(item);
    items.push_back(5 + r % 3);
    rows.emplace_back(items, 1);
  }
  return rows;
}

// Appends the parts in their given order, so comparing the result with the source shows lost or
// repeated rows as well as a changed order.
std::vector<Row> Concatenated(Database** parts, uint32_t count) {
  std::vector<Row> all;
  for (uint32_t i = 0; i < count; ++i) {
    std::vector<Row> rows = RowsOf(parts[i]);
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

class DatabaseTransformsTest : public ::testing::Test {
 protected:
  // Silences the output that depends on verbosity for the length of a test. Some messages are
  // printed even at this level, and the tests that meet them capture standard output.
  VerbosityGuard quiet{0};
};

TEST_F(DatabaseTransformsTest, BinMergesIdenticalRowsAndKeepsTransactionCounts) {
  auto db = MakeDatabase(PlainRows({{1, 2}, {3}, {1, 2}}), 4);
  db->Bin();
  ASSERT_EQ(db->GetNumRows(), 2u);
  EXPECT_TRUE(db->HasBinSizes());
  EXPECT_EQ(Sorted(RowsOf(db.get())), (std::vector<Row>{{{1, 2}, 2}, {{3}, 1}}));
  // The two rows differ, so the comparison must be strictly below zero; equality would mean a
  // duplicate was left.
  EXPECT_LT(CompareItemSets(db->GetRow(0), db->GetRow(1)), 0) << "kept rows stay sorted";
  EXPECT_EQ(db->GetNumTransactions(), 3u);
  // Items are weighted by support: 2*2 for {1, 2} and 1*1 for {3}.
  EXPECT_EQ(db->GetNumItems(), 5u);
  ExpectStatisticsMatchRows(db.get());
}

TEST_F(DatabaseTransformsTest, BinOfBinnedRowsCountsRowsNotTransactions) {
  // The rows already carry supports and {1} occurs twice. Merging must add 2 + 3 = 5 rather than
  // count two rows, and the total stays at 2 + 1 + 3 = 6 transactions.
  auto db = MakeDatabase({{{1}, 2}, {{2}, 1}, {{1}, 3}}, 3);
  db->Bin();
  EXPECT_EQ(Sorted(RowsOf(db.get())), (std::vector<Row>{{{1}, 5}, {{2}, 1}}));
  EXPECT_EQ(db->GetNumTransactions(), 6u);
  ExpectStatisticsMatchRows(db.get());
  // A second pass finds no equal rows and must leave the counts as they are.
  db->Bin();
  EXPECT_EQ(db->GetNumRows(), 2u);
  ExpectStatisticsMatchRows(db.get());
}

TEST_F(DatabaseTransformsTest, BinOfNoRowsChangesNothing) {
  auto db = MakeDatabase({}, 3);
  db->Bin();
  EXPECT_EQ(db->GetNumRows(), 0u);
  // With nothing to merge the database is not marked as binned either.
  EXPECT_FALSE(db->HasBinSizes());
}

TEST_F(DatabaseTransformsTest, BinAndUnBinRebuildOccurrenceLists) {
  // Item 1 is in four of the five rows, but in two of the three distinct ones. Its list therefore
  // has to shrink on Bin and grow again on UnBin; a list kept from before would point at the wrong
  // rows.
  auto db = MakeDatabase(PlainRows({{0, 1}, {1}, {0, 1}, {1}, {2}}), 3);
  db->CalcAlphabetOccurences();
  // Works out the expected lists from the rows as they are at the time of the call, so the same
  // check serves after both transformations.
  auto expectListsMatchRows = [&] {
    for (uint32_t item = 0; item < 3; ++item) {
      std::vector<uint32_t> expected;
      for (uint32_t r = 0; r < db->GetNumRows(); ++r)
        if (db->GetRow(r)->IsItemInSet(item)) expected.push_back(r);
      // The list is read for as many entries as the row scan found, so the count has to agree
      // before the pointer is followed.
      ASSERT_EQ(db->GetAlphabetNumRows()[item], expected.size());
      const uint32_t* list = db->GetAlphabetOccurences()[item];
      EXPECT_EQ(std::vector<uint32_t>(list, list + expected.size()), expected) << "item " << item;
    }
  };
  db->Bin();
  ASSERT_NE(db->GetAlphabetOccurences(), nullptr);
  expectListsMatchRows();
  db->UnBin();
  ASSERT_NE(db->GetAlphabetOccurences(), nullptr);
  expectListsMatchRows();
}

TEST_F(DatabaseTransformsTest, UnBinRestoresEveryTransactionInSortedOrder) {
  std::vector<Row> source = PlainRows({{4}, {1, 2}, {0}, {1, 2}, {4}, {1, 2}});
  auto db = MakeDatabase(source, 5);
  db->Bin();
  db->UnBin();
  EXPECT_FALSE(db->HasBinSizes());
  EXPECT_EQ(db->GetNumRows(), 6u);
  // Unbinning does not bring back the input order. The copies of a row come out next to each
  // other, in the sorted order that binning produced.
  EXPECT_EQ(RowsOf(db.get()), Sorted(source)) << "every row support 1, identical rows together";
  // Copies of the same row are neighbours and compare as 0, so equality is allowed here.
  for (uint32_t r = 1; r < db->GetNumRows(); ++r)
    EXPECT_LE(CompareItemSets(db->GetRow(r - 1), db->GetRow(r)), 0);
  ExpectStatisticsMatchRows(db.get());
}

TEST_F(DatabaseTransformsTest, UnBinOfUnbinnedDatabaseOnlyWarns) {
  auto db = MakeDatabase(PlainRows({{0}, {0}}), 1);
  // The warning is expected although the fixture sets verbosity to 0.
  testing::internal::CaptureStdout();
  db->UnBin();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " ! Warning: Attempt at unbinning a not-binned database.");
  EXPECT_EQ(RowsOf(db.get()), PlainRows({{0}, {0}}));
}

TEST_F(DatabaseTransformsTest, UnBinRefusesMismatchedTransactionCountAndKeepsRows) {
  auto db = MakeDatabase({{{0}, 2}, {{1}, 3}}, 2);
  // The supports add up to 2 + 3 = 5, so a stored total of 4 contradicts the rows.
  db->SetNumTransactions(4);
  EXPECT_EQ(ThrownText([&] { db->UnBin(); }),
            "Database::UnBin - Transaction pre- and post-unbinning don't match.");
  // The refusal has to come before the rows are replaced, otherwise the caller would be left with
  // a half-expanded database.
  EXPECT_EQ(RowsOf(db.get()), (std::vector<Row>{{{0}, 2}, {{1}, 3}}));
  EXPECT_TRUE(db->HasBinSizes());
}

// Binning and swapping rely only on the shared item set operations.
TEST_F(DatabaseTransformsTest, BinUnBinAndSwapWorkForEveryRepresentation) {
  const ItemSetType types[] = {ItemSetTypeUint8,  ItemSetTypeUint32, ItemSetTypeBM64,
                               ItemSetTypeBM128,  ItemSetTypeBM256,  ItemSetTypeBAI32};
  std::vector<Row> source = TwentyRows();
  // Repeating the first five rows gives 25 transactions over 20 distinct rows, so Bin has work to
  // do in each representation.
  source.insert(source.end(), source.begin(), source.begin() + 5);
  for (ItemSetType type : types) {
    SCOPED_TRACE(ItemSetTypeToString(type));
    auto db = MakeDatabase(source, 8, false, type);
    db->Bin();
    EXPECT_EQ(db->GetNumRows(), 20u);
    ExpectStatisticsMatchRows(db.get());
    db->UnBin();
    EXPECT_EQ(RowsOf(db.get()), Sorted(source));
    ExpectStatisticsMatchRows(db.get());
    std::vector<Row> before = RowsOf(db.get());
    // Swapping starts from the unbinned rows, and each row must keep its own length at its own
    // position.
    db->SwapRandomize(50);
    for (size_t r = 0; r < before.size(); ++r)
      EXPECT_EQ(db->GetRow(static_cast<uint32_t>(r))->GetLength(), before[r].first.size());
    ExpectStatisticsMatchRows(db.get());
  }
}

TEST_F(DatabaseTransformsTest, RemoveDuplicateTransactionsLeavesDistinctUnitRows) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<Row> expected;
  };
  // The result is sorted before it is compared and the expectation is not, so expected rows must
  // be written in sorted order. In "binned" the supports 3 and 2 of {0} are not added up: the row
  // is left once with support 1.
  const Case cases[] = {
      {"plain", PlainRows({{0, 1}, {2}, {0, 1}, {2}, {1}}), PlainRows({{0, 1}, {1}, {2}})},
      {"binned", {{{0}, 3}, {{0}, 2}, {{1, 2}, 4}}, PlainRows({{0}, {1, 2}})},
      {"already distinct", PlainRows({{2}, {0}}), PlainRows({{0}, {2}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = MakeDatabase(c.rows, 3);
    db->RemoveDuplicateTransactions();
    EXPECT_FALSE(db->HasBinSizes());
    EXPECT_EQ(Sorted(RowsOf(db.get())), c.expected);
    // With unit supports both counts are the same number, whatever the supports were before.
    EXPECT_EQ(db->GetNumTransactions(), db->GetNumRows());
    ExpectStatisticsMatchRows(db.get());
  }
}

TEST_F(DatabaseTransformsTest, RemoveDuplicateTransactionsReportsAtVerbosityOne) {
  auto db = MakeDatabase(PlainRows({{0}, {0}}), 1);
  // Raises the level above the fixture's 0, and hands that level back when the test ends.
  VerbosityGuard level(1);
  testing::internal::CaptureStdout();
  db->RemoveDuplicateTransactions();
  // The carriage return makes the second text overwrite the first on a terminal, but the captured
  // output holds both.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " * Removing duplicate transactions:\t\tworking on it..."
            "\r * Removing duplicate transactions:\t\tdone\t\t\t\t\n\n");
}

TEST_F(DatabaseTransformsTest, RandomizeRowOrderIsAReproduciblePermutation) {
  auto a = MakeDatabase(TwentyRows(), 8);
  auto b = MakeDatabase(TwentyRows(), 8);
  auto c = MakeDatabase(TwentyRows(), 8);
  // A nonzero argument reseeds the generator, so a and b get the same order although they are
  // shuffled one after the other.
  a->RandomizeRowOrder(42);
  b->RandomizeRowOrder(42);
  // Seed 0 continues the generator as it stands instead of reseeding.
  SeedRandom(42);
  c->RandomizeRowOrder(0);
  EXPECT_EQ(RowsOf(a.get()), RowsOf(b.get()));
  EXPECT_EQ(RowsOf(a.get()), RowsOf(c.get()));
  // A changed order with an unchanged sorted content shows that rows were moved but not altered.
  EXPECT_NE(RowsOf(a.get()), TwentyRows());
  EXPECT_EQ(Sorted(RowsOf(a.get())), Sorted(TwentyRows()));

  auto d = MakeDatabase(TwentyRows(), 8);
  d->RandomizeRowOrder(43);
  EXPECT_NE(RowsOf(d.get()), RowsOf(a.get()));
}

TEST_F(DatabaseTransformsTest, SwapRandomizeKeepsRowLengthsAndItemRowCounts) {
  auto db = MakeDatabase(TwentyRows(), 8);
  std::vector<Row> before = RowsOf(db.get());
  db->SwapRandomize(200);
  std::vector<Row> after = RowsOf(db.get());
  ASSERT_EQ(after.size(), before.size());
  // Counts down for each item in a row before the swaps and up for each one after. A balance of 0
  // means the item is in as many rows as it was, wherever those rows are.
  std::map<uint32_t, int> itemBalance;
  for (size_t r = 0; r < before.size(); ++r) {
    EXPECT_EQ(after[r].first.size(), before[r].first.size()) << "row " << r;
    EXPECT_EQ(after[r].second, 1u);
    for (uint32_t item : before[r].first) --itemBalance[item];
    for (uint32_t item : after[r].first) ++itemBalance[item];
  }
  for (const auto& [item, balance] : itemBalance) EXPECT_EQ(balance, 0) << "item " << item;
  // Without this the test would also pass if no swap had taken place.
  EXPECT_NE(after, before);
  ExpectStatisticsMatchRows(db.get());
}

TEST_F(DatabaseTransformsTest, SwapRandomizeSkipsEmptyRows) {
  // The empty row has nothing to give, so the one possible exchange is between {0} and {1}.
  // Repeating it merely trades the two, so the final order depends on how many exchanges were made
  // and the rows are compared sorted.
  auto db = MakeDatabase(PlainRows({{}, {0}, {1}}), 2);
  db->SwapRandomize(20);
  EXPECT_EQ(db->GetRow(0)->GetLength(), 0u);
  EXPECT_EQ(Sorted(RowsOf(db.get())), PlainRows({{}, {0}, {1}}));
}

TEST_F(DatabaseTransformsTest, SwapRandomizeWithoutPossibleSwapFails) {
  struct Case {
    const char* name;
    std::vector<Items> rows;
  };
  // A swap needs two rows that each hold an item the other lacks. None of these inputs has such a
  // pair, and the call has to end with an error instead of searching on.
  const Case cases[] = {
      {"no rows", {}},
      {"single row", {{0, 1}}},
      {"only empty rows", {{}, {}}},
      {"identical rows", {{0, 1}, {0, 1}, {0, 1}}},
      // {0 1} can only give 1 to {0}, and {0} has nothing {0 1} lacks.
      {"nested rows", {{0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = MakeDatabase(PlainRows(c.rows), 2);
    EXPECT_EQ(ThrownText([&] { db->SwapRandomize(3); }),
              "Database::SwapRandomize - No two rows can exchange an item.");
    // The failed call must leave the rows exactly as they were, in order.
    EXPECT_EQ(RowsOf(db.get()), PlainRows(c.rows));
  }
}

TEST_F(DatabaseTransformsTest, SplitGivesEqualPartsWithTheRestInTheLast) {
  struct Case {
    uint32_t numRows;
    uint32_t numParts;
    std::vector<uint32_t> sizes;
  };
  // The part size is rounded down and the last part takes what is left. Ten rows in 3 parts give
  // 10 / 3 = 3, 3 and 3 + 1 = 4. Two rows in 3 parts give a size of 0, so both land in the last
  // part and the others exist but are empty.
  const Case cases[] = {{10, 3, {3, 3, 4}}, {2, 3, {0, 0, 2}}, {5, 1, {5}}, {0, 2, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.numRows << " rows in " << c.numParts);
    std::vector<Row> twenty = TwentyRows();
    std::vector<Row> source(twenty.begin(), twenty.begin() + c.numRows);
    auto db = MakeDatabase(source, 8);
    Database** parts = db->Split(c.numParts);
    for (uint32_t p = 0; p < c.numParts; ++p) {
      EXPECT_EQ(parts[p]->GetNumRows(), c.sizes[p]) << "part " << p;
      // Parts keep the full alphabet even if some items occur in none of their rows, so item codes
      // mean the same in each part.
      EXPECT_EQ(parts[p]->GetAlphabetSize(), 8u);
      EXPECT_EQ(parts[p]->GetItemTranslator(), nullptr);
      ExpectStatisticsMatchRows(parts[p]);
    }
    // The parts are consecutive stretches of the source, which is why no sorting is needed here.
    EXPECT_EQ(Concatenated(parts, c.numParts), source);
    DeleteDatabases(parts, c.numParts);
  }
}

TEST_F(DatabaseTransformsTest, SplitsIntoNoPartsAreRefused) {
  auto db = MakeDatabase(PlainRows({{0}}), 1);
  // Stays unfilled, as the call throws; it is there because the signature wants an array.
  uint32_t sizes[1];
  EXPECT_EQ(ThrownText([&] { db->Split(0); }), "Database::Split - Cannot split into 0 parts.");
  EXPECT_EQ(ThrownText([&] { db->SplitForCrossValidation(0, sizes, false); }),
            "Database::SplitForCrossValidation - Cannot split into 0 parts.");
  EXPECT_EQ(ThrownText([&] { db->SplitForCrossValidationIntoDBs(0, false); }),
            "Database::SplitForCrossValidationIntoDBs - Cannot split into 0 parts.");
}

TEST_F(DatabaseTransformsTest, SplitOnItemSetSeparatesRowsInOrder) {
  struct Case {
    const char* name;
    Items itemSet;
    std::vector<Items> without;
    std::vector<Items> with;
  };
  // A row goes to the second part when it holds the whole item set. For {1, 2} the rows {0, 1, 3}
  // and {1} have just one of the two items and stay in the first part. The empty set is contained
  // in any row, so the first part is then empty. Item 4 belongs to the alphabet of five but to no
  // row.
  const Case cases[] = {
      {"one item", {1}, {{0}, {2, 3}}, {{1, 2}, {0, 1, 3}, {1}}},
      {"two items", {1, 2}, {{0}, {0, 1, 3}, {2, 3}, {1}}, {{1, 2}}},
      {"empty set", {}, {}, {{1, 2}, {0}, {0, 1, 3}, {2, 3}, {1}}},
      {"absent item", {4}, {{1, 2}, {0}, {0, 1, 3}, {2, 3}, {1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = MakeDatabase(PlainRows({{1, 2}, {0}, {0, 1, 3}, {2, 3}, {1}}), 5);
    std::unique_ptr<ItemSet> itemSet(MakeRow(c.itemSet));
    Database** parts = db->SplitOnItemSet(itemSet.get());
    EXPECT_EQ(RowsOf(parts[0]), PlainRows(c.without));
    EXPECT_EQ(RowsOf(parts[1]), PlainRows(c.with));
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(parts[side]->GetAlphabetSize(), 5u);
      ExpectStatisticsMatchRows(parts[side]);
    }
    DeleteDatabases(parts, 2);
  }
  // The fixture set the level to 0, so any other value here would have been left behind by the
  // calls above.
  EXPECT_EQ(verbosity, 0) << "verbosity is restored";
}

TEST_F(DatabaseTransformsTest, CrossValidationOverRowsTakesRoundedUpParts) {
  struct Case {
    uint32_t numRows;
    uint32_t numParts;
    std::vector<uint32_t> sizes;
  };
  // Part sizes are rounded up here, unlike in Split, so the last parts come out short. Ten rows in
  // 4 parts take ceil(10 / 4) = 3 each and leave 1. Three rows in 5 parts take 1 each until none
  // are left, which makes the last two parts empty.
  const Case cases[] = {
      {10, 3, {4, 4, 2}}, {10, 4, {3, 3, 3, 1}}, {3, 5, {1, 1, 1, 0, 0}}, {7, 1, {7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.numRows << " rows in " << c.numParts);
    std::vector<Row> twenty = TwentyRows();
    std::vector<Row> source(twenty.begin(), twenty.begin() + c.numRows);
    auto db = MakeDatabase(source, 8);
    std::vector<uint32_t> sizes(c.numParts);
    // The call writes the length of each part to sizes. The last argument turns shuffling off, so
    // the parts follow the source order.
    ItemSet*** parts = db->SplitForCrossValidation(c.numParts, sizes.data(), false);
    EXPECT_EQ(sizes, c.sizes);
    std::vector<Row> all;
    for (uint32_t p = 0; p < c.numParts; ++p) {
      std::vector<Row> rows = RowsOf(parts[p], sizes[p]);
      all.insert(all.end(), rows.begin(), rows.end());
      // The caller owns three levels: the rows, the array of each part and the outer array. An
      // empty part still has an array to free.
      for (uint32_t i = 0; i < sizes[p]; ++i) delete parts[p][i];
      delete[] parts[p];
    }
    delete[] parts;
    EXPECT_EQ(all, source);
    EXPECT_EQ(RowsOf(db.get()), source) << "the source keeps its rows";
  }
}

// The row arrays of SplitForCrossValidation, freed with the object.
struct RowFolds {
  // Captures standard output around the split, because dealing out binned rows prints its progress
  // even at verbosity 0.
  RowFolds(Database* db, uint32_t numParts) : sizes(numParts) {
    testing::internal::CaptureStdout();
    parts = db->SplitForCrossValidation(numParts, sizes.data(), false);
    progress = testing::internal::GetCapturedStdout();
  }
  // Uses sizes as the row count of each part, so sizes must stay as the split filled it. One
  // object stands for one split: a copy would free the same rows again.
  ~RowFolds() {
    for (size_t p = 0; p < sizes.size(); ++p) {
      for (uint32_t i = 0; i < sizes[p]; ++i) delete parts[p][i];
      delete[] parts[p];
    }
    delete[] parts;
  }
  // Per row (by its items) the transactions each part received.
  std::map<Items, std::vector<uint32_t>> Dealt() const {
    // Rows are recognized by their items, so the source must not contain two rows with the same
    // items.
    std::map<Items, std::vector<uint32_t>> dealt;
    for (size_t p = 0; p < sizes.size(); ++p) {
      for (uint32_t i = 0; i < sizes[p]; ++i) {
        Row row = RowOf(parts[p][i]);
        auto& perPart = dealt[row.first];
        // On the first sight of a row this makes one zero per part. On later sights the size is
        // already right and nothing changes, so a part that never got the row keeps its 0.
        perPart.resize(sizes.size(), 0);
        // Runs before the value is stored, so anything but 0 means that this part listed the row
        // already.
        EXPECT_EQ(perPart[p], 0u) << "a row appears once per part";
        EXPECT_GT(row.second, 0u);
        perPart[p] = row.second;
      }
    }
    return dealt;
  }

  std::vector<uint32_t> sizes;
  ItemSet*** parts = nullptr;
  std::string progress;
};

TEST_F(DatabaseTransformsTest, CrossValidationOverBinnedRowsDealsOutEveryTransaction) {
  std::vector<Row> many;
  // The value r + 1 goes up to 37 and fits in six bits, so the 37 item sets differ. The supports
  // cycle through 1 to 5: seven full cycles of 15 make 105, and the last two rows add 1 + 2 for a
  // total of 108.
  for (uint32_t r = 0; r < 37; ++r) {
    Items items;
    for (uint32_t item = 0; item < 6; ++item)
      if ((r + 1) & (1u << item)) items.push_back(item);
    many.emplace_back(items, r % 5 + 1);
  }
  struct Case {
    const char* name;
    std::vector<Row> source;
    uint32_t numParts;
    // Expected transactions, not rows, of each part. For "four rows" 4 + 1 + 3 + 2 = 10 go out as
    // 4, 4 and 2; for "37 rows" four parts of 22 leave 108 - 88 = 20. The transactions of one row
    // may be spread over several parts.
    std::vector<uint32_t> partTransactions;
    std::string progress;
  };
  const Case cases[] = {
      // Ten transactions in parts of ceil(10/3); progress shows each part and every
      // hundred-thousandth remaining count, down to 0.
      {"four rows",
       {{{0}, 4}, {{1}, 1}, {{0, 1}, 3}, {{2}, 2}},
       3,
       {4, 4, 2},
       "\r Creating partition 0\t\t\t\t\t\t\r Creating partition 1\t\t\t\t\t\t"
       "\rPartition 2 - 0 left - size 1\t\t\t\r Creating partition 2\t\t\t\t\t\t"},
      // 108 transactions in parts of ceil(108/5).
      {"37 rows",
       many,
       5,
       {22, 22, 22, 22, 20},
       "\r Creating partition 0\t\t\t\t\t\t\r Creating partition 1\t\t\t\t\t\t"
       "\r Creating partition 2\t\t\t\t\t\t\r Creating partition 3\t\t\t\t\t\t"
       "\rPartition 4 - 0 left - size 19\t\t\t\r Creating partition 4\t\t\t\t\t\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = MakeDatabase(c.source, 6);
    // Seeded right before the split, so that the second deal below can start from the same state.
    SeedRandom(7);
    RowFolds folds(db.get(), c.numParts);
    EXPECT_EQ(folds.progress, c.progress);
    std::map<Items, std::vector<uint32_t>> dealt = folds.Dealt();
    std::vector<uint32_t> partTransactions(c.numParts, 0);
    for (const Row& row : c.source) {
      uint32_t total = 0;
      // The lookup guards the indexing: for a row that reached no part, dealt would create an
      // empty vector and reading entry p would go past its end. The total then stays 0 and the
      // comparison below reports the row.
      for (uint32_t p = 0; p < c.numParts && dealt.count(row.first); ++p) {
        total += dealt[row.first][p];
        partTransactions[p] += dealt[row.first][p];
      }
      // Over the parts, a row must be handed out exactly as often as its support says.
      EXPECT_EQ(total, row.second) << "row " << ::testing::PrintToString(row.first);
    }
    EXPECT_EQ(partTransactions, c.partTransactions);
    // Each part lists its rows in the source's row order.
    for (uint32_t p = 0; p < c.numParts; ++p) {
      std::vector<size_t> positions;
      for (uint32_t i = 0; i < folds.sizes[p]; ++i) {
        Items items = RowOf(folds.parts[p][i]).first;
        // Finds the place of a dealt row in the source by its items, which are unique there. If it
        // were missing, the position would be the source's size.
        auto at = std::find_if(c.source.begin(), c.source.end(),
                               [&](const Row& row) { return row.first == items; });
        positions.push_back(static_cast<size_t>(at - c.source.begin()));
      }
      EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << "part " << p;
    }
    // The same seed deals the same way.
    auto again = MakeDatabase(c.source, 6);
    SeedRandom(7);
    // The temporary object lives until the end of this statement, and Dealt returns its own map,
    // so the comparison does not touch freed rows.
    EXPECT_EQ(RowFolds(again.get(), c.numParts).Dealt(), dealt);
  }
}

TEST_F(DatabaseTransformsTest, RandomizedCrossValidationIsReproducibleFromTheSeed) {
  auto a = MakeDatabase(TwentyRows(), 8);
  auto b = MakeDatabase(TwentyRows(), 8);
  SeedRandom(11);
  // Shuffling rearranges the rows of the source itself. That is why the folds are compared below
  // with a as it is now and not with the rows it was built from.
  Database** partsA = a->SplitForCrossValidationIntoDBs(3, true);
  SeedRandom(11);
  Database** partsB = b->SplitForCrossValidationIntoDBs(3, true);
  for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(RowsOf(partsA[p]), RowsOf(partsB[p]));
  EXPECT_EQ(Concatenated(partsA, 3), RowsOf(a.get())) << "folds follow the shuffled order";
  EXPECT_NE(RowsOf(a.get()), TwentyRows());
  // Taken together the folds still hold each of the twenty rows once.
  EXPECT_EQ(Sorted(Concatenated(partsA, 3)), Sorted(TwentyRows()));
  DeleteDatabases(partsA, 3);
  DeleteDatabases(partsB, 3);
}

TEST_F(DatabaseTransformsTest, CrossValidationDatabasesCarryStatisticsAndDefinitions) {
  auto db = MakeDatabase({{{0, 2}, 2}, {{1, 3}, 1}, {{0, 3}, 5}, {{1, 2}, 1}}, 4);
  // The test does not free these sets. It keeps the pointer to compare addresses with the parts
  // while db is still alive.
  ItemSet** columns = new ItemSet*[2]{MakeRow({0, 1}), MakeRow({2, 3})};
  db->SetColumnDefinition(columns, 2);
  db->SetClassDefinition(2, new uint32_t[2]{2, 3});
  // Swallows the progress text of the binned split, which is of no interest here.
  testing::internal::CaptureStdout();
  Database** parts = db->SplitForCrossValidationIntoDBs(2, false);
  testing::internal::GetCapturedStdout();
  uint32_t transactions = 0;
  for (uint32_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(parts[p]->HasBinSizes());
    ExpectStatisticsMatchRows(parts[p]);
    transactions += parts[p]->GetNumTransactions();
    ASSERT_EQ(parts[p]->GetNumColumns(), 2u);
    EXPECT_TRUE(parts[p]->HasColumnDefinition());
    for (uint32_t c = 0; c < 2; ++c) {
      EXPECT_NE(parts[p]->GetColumnDefinition()[c], columns[c]) << "a clone, not a share";
      EXPECT_TRUE(parts[p]->GetColumnDefinition()[c]->Equals(columns[c]));
    }
    ASSERT_EQ(parts[p]->GetNumClasses(), 2u);
    // A different address with the same contents shows that the part has its own array, so it can
    // outlive or change apart from the source.
    EXPECT_NE(parts[p]->GetClassDefinition(), db->GetClassDefinition());
    EXPECT_EQ(std::vector<uint32_t>(parts[p]->GetClassDefinition(),
                                    parts[p]->GetClassDefinition() + 2),
              (std::vector<uint32_t>{2, 3}));
  }
  // The supports 2 + 1 + 5 + 1 are spread over both parts and must add up again.
  EXPECT_EQ(transactions, 9u);
  DeleteDatabases(parts, 2);
}

TEST_F(DatabaseTransformsTest, SplitForClassificationTakesClassItemOutOfItsRows) {
  auto db = MakeDatabase(PlainRows({{0, 2}, {1, 2}, {0, 3}, {0}, {2, 3}}), 4);
  // Item 0 picks {0, 2}, {0, 3} and {0}, which become {2}, {3} and an empty row that is kept. Item
  // 1 picks {1, 2}, which becomes {2}. The row {2, 3} holds neither class item and goes nowhere.
  const uint32_t classItems[] = {0, 1};
  // The caller supplies the array, the call fills it with new databases, and the caller deletes
  // them.
  Database* dbs[2] = {nullptr, nullptr};
  db->SplitForClassification(2, classItems, dbs);
  EXPECT_EQ(RowsOf(dbs[0]), PlainRows({{2}, {3}, {}}));
  EXPECT_EQ(RowsOf(dbs[1]), PlainRows({{2}}));
  for (Database* part : dbs) {
    // The class item is taken out of the rows but not out of the alphabet, so the other item codes
    // do not shift.
    EXPECT_EQ(part->GetAlphabetSize(), 4u);
    ExpectStatisticsMatchRows(part);
    delete part;
  }
  // The class items are removed from copies, so the source still has them.
  EXPECT_EQ(RowsOf(db.get()), PlainRows({{0, 2}, {1, 2}, {0, 3}, {0}, {2, 3}}));
}

TEST_F(DatabaseTransformsTest, SplitForClassificationRefusesItemOutsideTheAlphabet) {
  auto db = MakeDatabase(PlainRows({{0}, {1}}), 2);
  // Item 0 is valid and comes first, so a check made class by class while building would already
  // have filled dbs[0].
  const uint32_t classItems[] = {0, 9};
  Database* dbs[2] = {nullptr, nullptr};
  EXPECT_EQ(ThrownText([&] { db->SplitForClassification(2, classItems, dbs); }),
            "Database::SplitForClassification - Class item 9 is not in the alphabet.");
  EXPECT_EQ(dbs[0], nullptr) << "nothing is built before the class items are checked";
}

TEST_F(DatabaseTransformsTest, TransposeIsNotImplemented) {
  auto db = MakeDatabase(PlainRows({{0}}), 1);
  EXPECT_EQ(ThrownText([&] { db->Transpose(); }), "Database::Transpose - Not implemented.");
}

}  // namespace
