#include "db/RowCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "DbTestFiles.h"
#include "common/TempDir.h"
#include "db/Database.h"
#include "db/FimiDbFile.h"
#include "support/Verbosity.h"

namespace {

using dbtest::Items;
using testcommon::TempDir;

std::string LongRow(uint32_t length) {
  std::string row;
  for (uint32_t v = length; v > 0; --v) row.append(std::to_string(v)).append(" ");
  return row;
}

// The rows as VisitRowCodes hands them out, each sorted (codes come in file order).
std::vector<Items> VisitedRows(const Database& db) {
  std::vector<Items> rows;
  VisitRowCodes(db, [&](uint32_t r, std::span<const uint32_t> codes) {
    EXPECT_EQ(r, rows.size());
    rows.emplace_back(codes.begin(), codes.end());
    std::sort(rows.back().begin(), rows.back().end());
  });
  return rows;
}

// A FIMI database keeps its rows as codes until asked for item sets: both views, and a copy
// taken of either, must show the same rows, supports and counts.
TEST(RowCodes, CodesAndItemSetsShowTheSameRows) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"plain rows, items out of order", "5 3 9\n3\n9 5\n"},
      {"empty rows among others", "\n1 2\n\n\n2\n"},
      {"repeated items", "4 4 1 4\n1 1\n"},
      {"bin sizes", "1 2 (3)\n2 (1)\n(4)\n"},
      {"transaction ids", "[7] 1 2\n[8]\n[9] 2 3\n"},
      {"one long row", LongRow(5000) + "\n7\n"},
      {"large values", "4294967295 0\n4294967295\n"},
  };
  VerbosityGuard quiet(0);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("c.dat", c.content);
    for (bool translate : {true, false}) {
      SCOPED_TRACE(translate ? "translated" : "untranslated");
      FimiDbFile file;
      file.SetItemSetType(ItemSetTypeUint);
      if (!translate) file.SetNoTranslation();
      std::unique_ptr<Database> db(file.Read(path));
      ASSERT_NE(db->GetRowCodes(), nullptr);
      const std::vector<Items> fromCodes = VisitedRows(*db);
      std::vector<uint32_t> binSizes = db->GetRowCodes()->binSizes;
      if (binSizes.empty()) binSizes.assign(db->GetNumRows(), 1);
      const std::unique_ptr<Database> copyOfCodes(db->Clone());
      EXPECT_EQ(dbtest::RowsOf(*db), fromCodes);
      EXPECT_EQ(dbtest::SupportsOf(*db), binSizes);
      // Once made, the item sets are the only rows, and the visit reads them.
      EXPECT_EQ(db->GetRowCodes(), nullptr);
      EXPECT_EQ(VisitedRows(*db), fromCodes);
      EXPECT_EQ(VisitedRows(*copyOfCodes), fromCodes);
      EXPECT_EQ(dbtest::SupportsOf(*copyOfCodes), dbtest::SupportsOf(*db));
      EXPECT_EQ(copyOfCodes->GetNumItems(), db->GetNumItems());
      EXPECT_EQ(copyOfCodes->GetMaxSetLength(), db->GetMaxSetLength());
      EXPECT_EQ(copyOfCodes->GetNumTransactions(), db->GetNumTransactions());
    }
  }
}

}  // namespace
