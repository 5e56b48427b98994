// Tilings against every item set of small random databases: each pick covers the most cells
// the picks before it left, ties to the tile first in search order, and says how many.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "RandomDatabases.h"
#include "common/EngineNames.h"
#include "common/TileFixtures.h"

using namespace tilefixtures;
using testcommon::TempDir;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;
using Cell = std::pair<uint32_t, uint32_t>;  // row, item

// One parsed output line. `covers` stays 0 when the line came from a run without tiling, so it
// means something only for the picks of a tiling run.
struct Pick {
  std::vector<uint32_t> items;  // ascending
  uint64_t area = 0;
  uint64_t covers = 0;
};

// A csv line "length,support,area,items[,covers]".
Pick ParseCsv(const std::string& line, bool withCovers) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  Pick pick;
  pick.area = std::stoull(fields[2]);
  std::istringstream items(fields[3]);
  for (uint32_t item; items >> item;) pick.items.push_back(item);
  // std::includes needs ascending items, and the test compares two picks' items with ==, so the
  // order they were printed in must not matter.
  std::sort(pick.items.begin(), pick.items.end());
  if (withCovers) pick.covers = std::stoull(fields[4]);
  return pick;
}

// Returns the tiles in the order the run printed them. The test relies on that order twice: as the
// search order without tiling, and as the order of picks with it.
std::vector<Pick> MinePicks(Database& db, const Settings& settings, bool tiling) {
  TempDir dir;
  std::vector<std::string> lines = MineLines(db, settings, dir);
  EXPECT_EQ(lines.front(), tiling ? "length,support,area,items,covers" : "length,support,area,items");
  std::vector<Pick> picks;
  for (size_t i = 1; i < lines.size(); ++i) picks.push_back(ParseCsv(lines[i], tiling));
  return picks;
}

// Counts the cells of the tile that `covered` lacks, over the rows that hold every item. Two items
// held by three rows make 6 cells; with one of them covered the result is 5. Rows and items must
// be ascending.
uint64_t NewCells(const Rows& rows, const std::vector<uint32_t>& items,
                  const std::set<Cell>& covered) {
  uint64_t cells = 0;
  for (uint32_t r = 0; r < rows.size(); ++r) {
    if (!std::includes(rows[r].begin(), rows[r].end(), items.begin(), items.end())) continue;
    for (uint32_t item : items) cells += covered.count({r, item}) == 0;
  }
  return cells;
}

// The most new cells any item set of the allowed lengths and area covers.
uint64_t MostNewCells(const Rows& rows, uint32_t alphabetSize, uint32_t minArea,
                      uint32_t minLength, uint32_t maxLength, const std::set<Cell>& covered) {
  uint64_t most = 0;
  // Each bit set in `subset` is one item; starting at 1 leaves out the empty set. An alphabet of
  // 10 gives 1023 sets to try for each pick, which is why the shapes stay small.
  for (uint32_t subset = 1; subset < (1u << alphabetSize); ++subset) {
    std::vector<uint32_t> items;
    for (uint32_t i = 0; i < alphabetSize; ++i)
      if (subset & (1u << i)) items.push_back(i);
    if (items.size() < minLength || items.size() > maxLength) continue;
    uint64_t support = 0;
    for (const auto& row : rows)
      support += std::includes(row.begin(), row.end(), items.begin(), items.end());
    // Area is rows times items: 3 rows of 2 items just pass a minimum of 6. Covered cells still
    // count here, as the limit is on the whole tile.
    if (support * items.size() < minArea) continue;
    most = std::max(most, NewCells(rows, items, covered));
  }
  return most;
}

class GreedyTiling : public testing::TestWithParam<SearchVariant> {};

TEST_P(GreedyTiling, EveryPickCoversTheMostCellsLeftFirstInSearchOrder) {
  struct Shape {
    uint32_t numRows, alphabetSize;
    double density;
  };
  const Shape shapes[] = {{12, 6, 0.5}, {40, 8, 0.3}, {30, 10, 0.6}, {25, 9, 0.9}, {60, 7, 0.15}};
  struct Limits {
    uint32_t minArea, minLength, maxLength, picks;
    bool closed;
  };
  // The closed case can still be held against every item set: adding the items that all its rows
  // share keeps the rows and loses no cell, and no maximum length forbids the longer set.
  const Limits limits[] = {{2, 1, 0xFFFFFFFF, 4, false}, {6, 2, 0xFFFFFFFF, 3, false},
                           {4, 1, 3, 5, false},          {2, 1, 0xFFFFFFFF, 3, true},
                           {1, 1, 0xFFFFFFFF, 40, false}};
  for (uint32_t seed = 1; seed <= 5; ++seed) {
    for (const Shape& shape : shapes) {
      // Seed and row count fix the rows, so a failure traced by seed can be repeated.
      std::mt19937 random(seed * 104729 + shape.numRows);
      Rows rows = RandomRows(random, shape.numRows, shape.alphabetSize, shape.density);
      if (seed % 2 == 0) rows.insert(rows.end(), rows.begin(), rows.begin() + rows.size() / 3);
      for (auto& row : rows) std::sort(row.begin(), row.end());
      auto db = MakeDatabase(rows, shape.alphabetSize);
      for (const Limits& l : limits) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " rows " << rows.size()
                                        << " minarea " << l.minArea << " len " << l.minLength
                                        << ".." << l.maxLength << " picks " << l.picks
                                        << (l.closed ? " closed" : ""));
        // The cast writes an unlimited length of 0xFFFFFFFF as -1, while 3 stays 3.
        Settings settings = {{"minarea", std::to_string(l.minArea)},
                             {"minTileLength", std::to_string(l.minLength)},
                             {"maxTileLength", std::to_string(static_cast<int32_t>(l.maxLength))},
                             {"closed", l.closed ? "yes" : "no"},
                             {"format", "csv"}};
        for (const auto& setting : GetParam().Settings()) settings.push_back(setting);
        // Must run before "tiling" is added: the same settings then list the plain tiles, the
        // reference for breaking ties.
        const std::vector<Pick> searchOrder = MinePicks(*db, settings, false);
        settings.push_back({"tiling", std::to_string(l.picks)});
        const std::vector<Pick> picks = MinePicks(*db, settings, true);

        std::set<Cell> covered;
        for (size_t p = 0; p < picks.size(); ++p) {
          const Pick& pick = picks[p];
          // Measured before this pick's own cells go into `covered`, as the pick was chosen
          // against the earlier ones only.
          const uint64_t most = MostNewCells(rows, shape.alphabetSize, l.minArea, l.minLength,
                                             l.maxLength, covered);
          EXPECT_EQ(pick.covers, NewCells(rows, pick.items, covered)) << "pick " << p;
          EXPECT_EQ(pick.covers, most) << "pick " << p;
          // If the third and fifth tiles listed both cover the most new cells, the pick has to be
          // the third.
          const auto first = std::find_if(searchOrder.begin(), searchOrder.end(), [&](const Pick& t) {
            return NewCells(rows, t.items, covered) == most;
          });
          // Ends the test here because the next check dereferences `first`.
          ASSERT_NE(first, searchOrder.end()) << "pick " << p;
          EXPECT_EQ(pick.items, first->items) << "pick " << p << " is not the first in search order";
          for (uint32_t r = 0; r < rows.size(); ++r)
            if (std::includes(rows[r].begin(), rows[r].end(), pick.items.begin(), pick.items.end()))
              for (uint32_t item : pick.items) covered.insert({r, item});
        }
        // Fewer picks only once no tile covers a new cell.
        if (picks.size() < l.picks) {
          // With no picks at all, `covered` is empty and this demands that no item set meets the
          // limits.
          EXPECT_EQ(MostNewCells(rows, shape.alphabetSize, l.minArea, l.minLength, l.maxLength,
                                 covered),
                    0u);
        }
      }
    }
  }
}

// The variant's name becomes part of the test name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, GreedyTiling, testing::ValuesIn(SearchVariants()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
