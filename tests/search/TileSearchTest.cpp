#include <gtest/gtest.h>

#include <memory>

#include "common/EngineNames.h"
#include "common/FileText.h"
#include "common/TileFixtures.h"
#include "croupier/TileMiner.h"
#include "db/ItemTranslator.h"

using namespace tilefixtures;
using testcommon::ReadLines;
using testcommon::TempDir;

namespace {

struct SearchCase {
  const char* name;
  Rows rows;
  uint32_t alphabetSize;
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::string> expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class TileSearchOrder : public testing::TestWithParam<std::tuple<SearchCase, SearchVariant>> {};

TEST_P(TileSearchOrder, WritesTheseLinesInThisOrder) {
  const auto& [c, variant] = GetParam();
  auto db = MakeDatabase(c.rows, c.alphabetSize);
  auto settings = c.settings;
  for (const auto& setting : variant.Settings()) settings.push_back(setting);
  TempDir dir;
  EXPECT_EQ(MineLines(*db, settings, dir), c.expected);
}

// Codes a = 0, b = 1, ... unless said otherwise.
const SearchCase kSearchCases[] = {
    // Equal child supports come out reversed, and an area equal to the threshold counts.
    {"OneRowTiesReversed", {{0, 1, 2}}, 3, {{"minarea", "3"}}, {"3: 0 2 1 (3)"}},
    {"PreOrder", {{0, 1}, {0, 1}, {0}}, 2, {{"minarea", "2"}},
     {"1: 0 (3)", "2: 0 1 (4)", "1: 1 (2)"}},
    {"MinLengthStillSearchesBelow", {{0, 1}, {0, 1}, {0}}, 2,
     {{"minarea", "2"}, {"minTileLength", "2"}}, {"2: 0 1 (4)"}},
    {"MaxLengthStillSearchesBelow", {{0, 1, 2}, {0, 1, 2}, {0, 1}}, 3,
     {{"minarea", "2"}, {"maxTileLength", "1"}}, {"1: 0 (3)", "1: 1 (3)", "1: 2 (2)"}},
    {"LengthWindow", {{0, 1, 2}, {0, 1, 2}, {0, 1}}, 3,
     {{"minarea", "2"}, {"minTileLength", "2"}, {"maxTileLength", "2"}},
     {"2: 0 1 (6)", "2: 0 2 (4)", "2: 1 2 (4)"}},
    // Children by descending support: c (3 rows) before b (2 rows) below a.
    {"ChildrenByDescendingSupport", {{0, 1, 2}, {0, 1, 2}, {0, 2}, {0}}, 3,
     {{"minarea", "5"}}, {"2: 0 2 (6)", "3: 0 2 1 (6)"}},
    // a (0) is pruned at once: c takes its place and is searched before b.
    {"PrunedCandidateReplacedByLast", {{0}, {1, 2}, {1, 2}}, 3, {{"minarea", "4"}},
     {"2: 2 1 (4)"}},
    // Removing x (1) in the first pass lowers y's (0) bound, so a second pass removes y and
    // moves z (2) to the front: z is then searched before w (3).
    {"SecondPruningPassReorders", {{0, 1}, {0, 1}, {0}, {2, 3}, {2, 3}, {2, 3}}, 4,
     {{"minarea", "5"}}, {"2: 2 3 (6)"}},
    {"NothingReachesTheArea", {{0, 1}, {1}}, 2, {{"minarea", "5"}}, {}},
    // Items of one row each cannot reach 8 even in a row of six: their removal leaves more
    // row counts to take off than there are counts to make afresh for a and b.
    {"TopLevelCountsMadeAfresh",
     {{0, 1, 2, 3, 4, 5}, {0, 1, 6, 7, 8, 9}, {0, 1, 10, 11, 12, 13}, {0, 1, 14, 15, 16, 17}},
     18, {{"minarea", "8"}}, {"2: 0 1 (8)"}},
    // The longest row times the largest support is the most any tile can reach: at exactly
    // that area the top level is still searched.
    {"AreaOfTheLongestRowAtTheLargestSupport", {{0, 1}, {0, 1}}, 2, {{"minarea", "4"}},
     {"2: 0 1 (4)"}},
    {"EmptyDatabase", {}, 0, {{"minarea", "1"}}, {}},
    {"NoLengthPrefix", {{0, 1, 2}}, 3, {{"minarea", "3"}, {"outFileType", "txt-nolength"}},
     {"0 2 1 (3)"}},
    // Areas a 4, ab 6, b 6, bc 6, c 3: lowest area first, then the smaller sum of squares
    // (ab and bc 13, b 37), then the items.
    {"TopKDrainsLowestFirst", {{0, 1}, {0, 1}, {0, 1}, {0}, {1, 2}, {1, 2}, {1, 2}}, 3,
     {{"minarea", "1"}, {"topk", "4"}}, {"1: 0 (4)", "2: 0 1 (6)", "2: 1 2 (6)", "1: 1 (6)"}},
    {"TopKKeepsTiesWithTheWorstKept", {{0, 1}, {0, 1}, {0, 1}, {0}, {1, 2}, {1, 2}, {1, 2}}, 3,
     {{"minarea", "1"}, {"topk", "1"}}, {"2: 0 1 (6)", "2: 1 2 (6)", "1: 1 (6)"}},
    {"TopKAboveTheTileCountWritesAllInTileOrder", {{0, 1}, {0, 1}, {0}}, 2,
     {{"minarea", "2"}, {"topk", "10"}}, {"1: 1 (2)", "1: 0 (3)", "2: 0 1 (4)"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TileSearchOrder,
                         testing::Combine(testing::ValuesIn(kSearchCases),
                                          testing::ValuesIn(SearchVariants())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST(TileSearch, TranslatedItemsAreInputValuesAscending) {
  auto db = MakeDatabase({{0, 1, 2}}, 3);
  AddReversingTranslator(*db);
  TempDir dir;
  // Codes 0, 1, 2 are the values 120, 110, 100.
  EXPECT_EQ(MineLines(*db, {{"minarea", "3"}, {"translate", "yes"}}, dir),
            std::vector<std::string>{"3: 100 110 120 (3)"});
  EXPECT_EQ(MineLines(*db, {{"minarea", "3"}, {"translate", "no"}}, dir),
            std::vector<std::string>{"3: 0 2 1 (3)"});
}

TEST(TileSearch, ItemCodesBeyondSixteenBitsStayApart) {
  // 70000 and 4464 share their low 16 bits.
  auto db = MakeDatabase({{4464, 70000}, {4464, 70000}}, 70001);
  TempDir dir;
  for (const SearchVariant& variant : SearchVariants()) {
    auto settings = variant.Settings();
    settings.push_back({"minarea", "4"});
    EXPECT_EQ(MineLines(*db, settings, dir), std::vector<std::string>{"2: 70000 4464 (4)"})
        << variant.name;
  }
}

// Two rows {0, 1} whose translator knows no value for code 1, so translating fails mid-run.
std::unique_ptr<Database> DatabaseWithIncompleteTranslator() {
  auto db = MakeDatabase({{0, 1}, {0, 1}}, 2);
  const uint32_t a[] = {7}, b[] = {0};
  db->SetItemTranslator(std::make_unique<ItemTranslator>(a, b, 1));
  return db;
}

TEST(TileSearch, ItemMissingFromTheTranslatorLeavesTheTargetAsItWas) {
  auto db = DatabaseWithIncompleteTranslator();
  TempDir dir;
  const std::string path = dir.Write("out.txt", "an earlier result\n");
  Config config;
  config.Set("minarea", "1");
  config.Set("translate", "yes");
  {
    TileMiner miner(&config);
    EXPECT_THROW(miner.MinePatternsToFile(dir.Dir(), "out.txt", db.get()),
                 std::string);
  }
  EXPECT_EQ(testcommon::ReadText(path), "an earlier result\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
  // The search can run again in the same process: the sort buffers were released.
  config.Set("translate", "no");
  TileMiner again(&config);
  EXPECT_TRUE(again.MinePatternsToFile(dir.Dir(), "again.txt", db.get()));
  EXPECT_EQ(again.GetNumTilesFound(), 3u);
}

TEST(TileSearch, FileWithoutMetaDataStoppedByAnErrorIsRemoved) {
  auto db = DatabaseWithIncompleteTranslator();
  TempDir dir;
  Config config;
  config.Set("minarea", "1");
  config.Set("translate", "yes");
  config.Set("outFileType", "txt-nometa");
  TileMiner miner(&config);
  EXPECT_THROW(miner.MinePatternsToFile(dir.Dir(), "out.txt", db.get()), std::string);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(TileSearch, CountsAndLongestTileOfTheRun) {
  auto db = MakeDatabase({{0, 1, 2}, {0, 1, 2}, {0, 1}}, 3);
  Config config;
  config.Set("minarea", "2");
  TempDir dir;
  TileMiner miner(&config);
  miner.MinePatternsToFile(dir.Dir(), "out.txt", db.get());
  EXPECT_EQ(miner.GetNumTilesFound(), PatternLines(dir.File("out.txt")).size());
  EXPECT_EQ(miner.GetNumTilesFound(), 7u);
  EXPECT_EQ(miner.GetMaxLengthFound(), 3u);
}

}  // namespace
