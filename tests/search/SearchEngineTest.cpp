/*
 * Runs each search engine on small databases whose tiles can be worked out by hand, and checks the
 * tiles, their order, the progress counters and the response to a stop request. A recording sink
 * copies what it is handed, so that a run can be compared as a whole once it is over. A larger
 * random database compares the fast engine with the reference one, and a last case goes through
 * TileMiner with a translated database.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/EngineNames.h"
#include "common/ThrownText.h"
#include "common/TileFixtures.h"
#include "RandomDatabases.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "search/SearchEngine.h"

using namespace tilefixtures;
using testcommon::ThrownText;

namespace {

// Owns copies of a tile's items and rows, so it can be compared after the run; equality covers all
// four fields, the order of items included.
struct TakenTile {
  std::vector<uint32_t> items;
  uint32_t support;
  uint64_t area;
  std::vector<uint32_t> rows;
  bool operator==(const TakenTile&) const = default;
};

// GoogleTest finds this by argument lookup and prints it when a comparison fails.
void PrintTo(const TakenTile& t, std::ostream* os) {
  *os << "{items";
  for (uint32_t i : t.items) *os << ' ' << i;
  *os << ", support " << t.support << ", area " << t.area << ", rows";
  for (uint32_t r : t.rows) *os << ' ' << r;
  *os << '}';
}

// Keeps what it is handed; asks for rows when told to, and requests a stop after
// `stopAfter` tiles when that is not zero.
class RecordingSink : public TileSink {
 public:
  // A non-zero stopAfter needs a control, since Take dereferences it without a check.
  RecordingSink(bool wantsRows, SearchControl* control = nullptr, size_t stopAfter = 0)
      : wantsRows(wantsRows), control(control), stopAfter(stopAfter) {}
  void Take(const FoundTile& tile) override {
    taken.push_back({{tile.items.begin(), tile.items.end()}, tile.support, tile.area,
                     {tile.rows.begin(), tile.rows.end()}});
    if (stopAfter != 0 && taken.size() == stopAfter) control->stopRequested = true;
  }
  bool WantsRows() const override { return wantsRows; }

  std::vector<TakenTile> taken;

 private:
  bool wantsRows;
  SearchControl* control;
  size_t stopAfter;
};

// a = 0 in rows 0-2, b = 1 in rows 0, 1 and 3.
const Rows kRows = {{0, 1}, {0, 1}, {0}, {1}};

SearchSettings Settings(uint64_t minArea, uint32_t topk = 0) {
  SearchSettings settings;
  settings.minArea = minArea;
  settings.topk = topk;
  return settings;
}

TEST(SearchEngine, UnknownNameIsRefusedByName) {
  EXPECT_EQ(ThrownText([] { MakeSearchEngine("fastest"); }),
            "Unknown search engine 'fastest'; known: fast, reference");
}

class EachEngine : public testing::TestWithParam<const char*> {};

// The engine's name becomes the suffix of each test's name, so a failure shows which engine it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, EachEngine, testing::ValuesIn(EngineNames()),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(EachEngine, RowsOnlyWhenTheSinkWantsThem) {
  auto db = MakeDatabase(kRows, 2);
  for (uint32_t topk : {0u, 5u}) {
    SCOPED_TRACE(testing::Message() << "topk " << topk);
    auto engine = MakeSearchEngine(GetParam());
    SearchControl control;
    RecordingSink withRows(true);
    EXPECT_EQ(engine->Run(*db, Settings(3, topk), withRows, control), SearchOutcome::Completed);
    // Depth first: a, then a with b, then b. Areas are support times length, so the pair has 2 * 2
    // = 4 and each single item 3 * 1 = 3.
    const std::vector<TakenTile> inSearchOrder = {
        {{0}, 3, 3, {0, 1, 2}}, {{0, 1}, 2, 4, {0, 1}}, {{1}, 3, 3, {0, 1, 3}}};
    // A topk of 5 exceeds the three tiles there are, so all come back, now by ascending area; the
    // two of area 3 keep their search order.
    const std::vector<TakenTile> lowestFirst = {
        inSearchOrder[0], inSearchOrder[2], inSearchOrder[1]};
    EXPECT_EQ(withRows.taken, topk == 0 ? inSearchOrder : lowestFirst);
    EXPECT_EQ(control.tilesFound, 3u);

    RecordingSink withoutRows(false);
    engine->Run(*db, Settings(3, topk), withoutRows, control);
    ASSERT_EQ(withoutRows.taken.size(), 3u);
    for (const TakenTile& t : withoutRows.taken) EXPECT_TRUE(t.rows.empty());
  }
}

TEST_P(EachEngine, CountsTheTopLevel) {
  // With minarea 4 the single rows of c = 2 cannot reach the area: c is pruned at the top.
  auto db = MakeDatabase({{0, 1}, {0, 1}, {0}, {1}, {2}}, 3);
  auto engine = MakeSearchEngine(GetParam());
  SearchControl control;
  RecordingSink sink(false);
  engine->Run(*db, Settings(4), sink, control);
  EXPECT_EQ(control.topLevelTotal, 2u);
  EXPECT_EQ(control.topLevelDone, 2u);
  // Only a with b reaches the area, 2 * 2 = 4. Alone, a and b have area 3, yet both still count as
  // top-level items because they can be extended.
  EXPECT_EQ(control.tilesFound, 1u);
}

TEST_P(EachEngine, CountsEveryTileOfARunOfThousands) {
  // Every non-empty set of 12 items shared by three rows: 4095 tiles, counted in batches.
  const std::vector<uint32_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  auto db = MakeDatabase({all, all, all}, 12);
  auto engine = MakeSearchEngine(GetParam());
  SearchControl control;
  RecordingSink sink(false);
  // Every set has support 3, so even a single item has area 3 and passes the minimum of 1.
  engine->Run(*db, Settings(1), sink, control);
  EXPECT_EQ(sink.taken.size(), 4095u);
  EXPECT_EQ(control.tilesFound, 4095u);
}

TEST_P(EachEngine, StopsWhenAsked) {
  auto db = MakeDatabase(kRows, 2);
  auto engine = MakeSearchEngine(GetParam());
  {
    SearchControl control;
    // Set before Run, so an engine that cleared the flag on entry would fail here.
    control.stopRequested = true;
    RecordingSink sink(false);
    EXPECT_EQ(engine->Run(*db, Settings(1), sink, control), SearchOutcome::Stopped);
    EXPECT_TRUE(sink.taken.empty());
  }
  {
    // Stopped after its first tile, the search enters no further node.
    SearchControl control;
    // This database has three tiles at minarea 1, so taking just one shows that the search was cut
    // short.
    RecordingSink sink(false, &control, 1);
    EXPECT_EQ(engine->Run(*db, Settings(1), sink, control), SearchOutcome::Stopped);
    EXPECT_EQ(sink.taken.size(), 1u);
  }
  // The engine holds no state over from a stopped run.
  SearchControl control;
  RecordingSink again(false);
  // Uses the same engine object with a fresh control, since the stop flag lives in the control.
  EXPECT_EQ(engine->Run(*db, Settings(3), again, control), SearchOutcome::Completed);
  EXPECT_EQ(again.taken.size(), 3u);
}

TEST(FastEngine, RowsOfDeepLevelsAreDatabaseRows) {
  // Enough rows that deeper levels keep their bit sets within their prefix's rows.
  std::mt19937 random(17);
  auto db = MakeDatabase(RandomRows(random, 700, 12, 0.55), 12);
  for (uint32_t topk : {0u, 7u}) {
    SCOPED_TRACE(testing::Message() << "topk " << topk);
    SearchControl control;
    RecordingSink reference(true);
    RecordingSink fast(true);
    MakeSearchEngine("reference")->Run(*db, Settings(300, topk), reference, control);
    MakeSearchEngine("fast")->Run(*db, Settings(300, topk), fast, control);
    // Guards the comparison below against passing on few or no tiles: at least 100 without topk,
    // and the full 7 with it.
    ASSERT_GE(reference.taken.size(), topk == 0 ? 100u : topk);
    // Compares row numbers and order as well as items, so a row left numbered within its prefix
    // would show up as a difference.
    EXPECT_EQ(fast.taken, reference.taken);
  }
}

TEST(TileMiner, MinesIntoASinkWithInternalCodes) {
  auto db = MakeDatabase({{0, 1, 2}}, 3);
  AddReversingTranslator(*db);
  Config config;
  config.Set("minarea", "3");
  config.Set("translate", "yes");
  TileMiner miner(&config);
  SearchControl control;
  RecordingSink sink(false);
  EXPECT_EQ(miner.MineInto(*db, sink, control), SearchOutcome::Completed);
  // The single row has three items, so only the whole set reaches area 3, with support 1. The
  // items are compared in the order they were handed over, and the rows are empty because the sink
  // asked for none.
  EXPECT_EQ(sink.taken, (std::vector<TakenTile>{{{0, 2, 1}, 1, 3, {}}}));
}

}  // namespace
