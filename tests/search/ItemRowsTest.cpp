#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ThrownText.h"
#include "common/TileFixtures.h"
#include "db/Database.h"
#include "search/ItemRows.h"

using tilefixtures::Rows;

namespace {

struct LoadCase {
  const char* name;
  Rows rows;
  std::vector<uint32_t> alphabet;  // item code per position
  std::vector<uint32_t> counts;    // the rows per position the database claims
  Rows rowLists;                   // per position, expected; empty when refused
  std::string error;
};

// A database that takes the rows and the claimed counts as they are, as a damaged file could
// give them.
std::unique_ptr<Database> DatabaseOf(const LoadCase& c) {
  const uint32_t numRows = static_cast<uint32_t>(c.rows.size());
  const uint32_t alphabetSize = static_cast<uint32_t>(c.alphabet.size());
  auto** sets = new ItemSet*[numRows];
  for (uint32_t r = 0; r < numRows; ++r)
    sets[r] = ItemSet::Create(ItemSetTypeUint32, c.rows[r].data(),
                              static_cast<uint32_t>(c.rows[r].size()), 1u << 20, 0, 1);
  auto db = std::make_unique<Database>(sets, numRows, false, numRows, 0);
  db->SetAlphabet(alphabetSize, c.counts.data(), c.counts.data());
  db->SetAlphabetValues(c.alphabet.data());
  return db;
}

TEST(LoadSearchInput, RowListsOfEveryPosition) {
  const std::string notIn = "TileMiner::MineTiles - Item ";
  const LoadCase cases[] = {
      {"codes as positions",
       {{0, 1}, {1}, {0, 2}},
       {0, 1, 2},
       {2, 2, 1},
       {{0, 2}, {0, 1}, {2}},
       ""},
      {"codes of their own", {{9, 5}, {5}}, {5, 9}, {2, 1}, {{0, 1}, {0}}, ""},
      // Lists that outgrow what the database claims grow; claims beyond the rows are cut.
      {"counts too low", {{0}, {0}, {0}, {0, 1}}, {0, 1}, {1, 0}, {{0, 1, 2, 3}, {3}}, ""},
      {"counts too high", {{0}}, {0, 1}, {7, 1000}, {{0}, {}}, ""},
      {"item beyond the alphabet",
       {{0}, {0, 5}},
       {0, 1},
       {2, 0},
       {},
       notIn + "5 of row 1 is not in the alphabet"},
      {"item not among codes of their own",
       {{5, 7}},
       {5, 9},
       {1, 0},
       {},
       notIn + "7 of row 0 is not in the alphabet"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Database> db = DatabaseOf(c);
    if (!c.error.empty()) {
      EXPECT_EQ(testcommon::ThrownText([&] { LoadSearchInput(*db); }), c.error);
      continue;
    }
    const SearchInput input = LoadSearchInput(*db);
    ASSERT_EQ(input.top.count, c.alphabet.size());
    for (uint32_t p = 0; p < input.top.count; ++p) {
      const std::span<const uint32_t> rows = input.top.Rows(p);
      EXPECT_EQ(std::vector<uint32_t>(rows.begin(), rows.end()), c.rowLists[p]) << "position " << p;
    }
    for (uint32_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(input.rowLengths[r], c.rows[r].size());
    EXPECT_EQ(input.codes, c.alphabet);
  }
}

}  // namespace
