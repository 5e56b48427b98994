/*
 * Checks that MakeFimiDatabase builds from rows in memory what FimiDbFile reads from a file of the
 * same rows. Each case is a set of item lists that takes two paths: FimiText turns it into a file
 * for the reader, and FromLists packs it into a TransactionRows. The two databases are then
 * compared, with and without translation. Input without rows has a test of its own, with fixed
 * expectations instead of a file.
 */
#include "db/TransactionRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbTestFiles.h"
#include "common/TempDir.h"
#include "db/FimiDbFile.h"
#include "support/Verbosity.h"

using dbtest::Items;
using dbtest::RowsOf;

namespace {

// Packs the lists end to end and appends the end offset of each, which is also where the next one
// starts. {1, 2, 3}, {2, 3}, {3} append 3, 5 and 6; an empty list repeats the previous offset.
TransactionRows FromLists(const std::vector<Items>& lists) {
  TransactionRows rows;
  for (const Items& list : lists) {
    rows.items.insert(rows.items.end(), list.begin(), list.end());
    rows.rowStart.push_back(rows.items.size());
  }
  rows.numTransactions = static_cast<uint32_t>(lists.size());
  return rows;
}

// One line per list, so an empty list becomes a blank line and still counts as a row.
std::string FimiText(const std::vector<Items>& lists) {
  std::string text;
  for (const Items& list : lists) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) text += ' ';
      text += std::to_string(list[i]);
    }
    text += "\n";
  }
  return text;
}

}  // namespace

// Rows handed over in memory make the database a FIMI file of the same lines reads as.
TEST(MakeFimiDatabase, SameAsReadingTheRowsFromAFimiFile) {
  const std::vector<std::vector<Items>> cases = {
      {{1, 2, 3}, {2, 3}, {3}},
      {{7, 7, 9}, {9, 7}, {4}},                // repeated items are kept once
      {{10, 20}, {11, 20}, {10, 21}},          // equal lengths: a column definition
      {{70000, 5}, {5}, {}, {70000, 1 << 30}},  // wide values and an empty row
  };
  VerbosityGuard quiet(0);
  testcommon::TempDir dir;
  for (const bool translate : {true, false}) {
    for (const std::vector<Items>& lists : cases) {
      SCOPED_TRACE(FimiText(lists) + (translate ? "translated" : "untranslated"));
      FimiDbFile file;
      if (!translate) file.SetNoTranslation();
      file.SetItemSetType(ItemSetTypeUint);
      std::unique_ptr<Database> read(file.Read(dir.Write("rows.dat", FimiText(lists))));
      TransactionRows rows = FromLists(lists);
      std::unique_ptr<Database> made(MakeFimiDatabase(rows, translate, ItemSetTypeUint));
      if (translate) {
        dbtest::ExpectSameDatabase(*made, *read);
      } else {
        // Without translation there is no translator to compare, and the rows hold the input
        // values themselves.
        EXPECT_EQ(made->GetItemTranslator(), nullptr);
        EXPECT_EQ(RowsOf(*made), RowsOf(*read));
      }
      EXPECT_EQ(made->GetItemSetType(), read->GetItemSetType());
    }
  }
}

// No FIMI file has zero rows, but a list of transactions can.
TEST(MakeFimiDatabase, NoRowsGiveAnEmptyDatabase) {
  VerbosityGuard quiet(0);
  TransactionRows rows;
  std::unique_ptr<Database> db(MakeFimiDatabase(rows, true, ItemSetTypeUint));
  EXPECT_EQ(db->GetNumRows(), 0u);
  EXPECT_EQ(db->GetAlphabetSize(), 0u);
  EXPECT_EQ(db->GetNumItems(), 0u);
  // A translated database has a translator even without rows, just one with no entries.
  EXPECT_EQ(db->GetItemTranslator()->GetCount(), 0u);
}
