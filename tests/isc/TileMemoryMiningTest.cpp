/*
 * Checks mining tiles into memory against mining the same database into a pattern file, which
 * serves as the reference. TilesFromFile() and MineToMemory() both reduce their result to sorted
 * pairs of items and support, so the order of mining does not matter. A fixed memory budget
 * decides the path taken: a large one keeps everything in a single buffer, while a small one
 * forces chunks onto disk that are merged afterwards. Output text and leftover files are checked
 * as well, so the runs take place inside a temporary directory with stdout captured.
 */
#include <filesystem>
#include <memory>
#include <sstream>

#include "IscTestSupport.h"
#include "common/FileText.h"
#include "common/ItemsOf.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"
#include "common/ThrownText.h"
#include "common/WorkingDir.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "db/ItemTranslator.h"
#include "isc/ItemSetCollection.h"
#include "isc/MemoryBudget.h"
#include "support/FileUtils.h"
#include "support/Verbosity.h"

using testcommon::ItemsOf;
using testcommon::ThrownText;

namespace {

// A tile as item set: its items and its support.
using TileKey = std::pair<std::vector<uint32_t>, uint32_t>;

// Builds the database by hand, without any file. The name set at the end matters, since it becomes
// the first part of the merged file's name, small-tiles-1u.isc.
std::unique_ptr<Database> SmallDatabase() {
  // Eight items over twelve rows with overlapping blocks, so that there are many tiles.
  const std::vector<std::vector<uint32_t>> rows = {
      {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 5},    {2, 3, 4, 5}, {2, 3, 4, 5},
      {3, 4, 5, 6}, {4, 5, 6, 7}, {0, 6, 7},    {1, 2, 6, 7}, {0, 1, 2, 3, 4}, {5, 6, 7}};
  const uint32_t alphabetSize = 8;
  auto** sets = new ItemSet*[rows.size()];
  std::vector<uint32_t> counts(alphabetSize, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    sets[r] = ItemSet::Create(ItemSetTypeUint32, rows[r].data(),
                              static_cast<uint32_t>(rows[r].size()), alphabetSize, 0, 1);
    // Counts the rows that hold each item; item 0, for example, occurs in six of the twelve.
    for (uint32_t item : rows[r]) ++counts[item];
  }
  auto db = std::make_unique<Database>(sets, static_cast<uint32_t>(rows.size()), false,
                                       static_cast<uint32_t>(rows.size()), 0);
  db->SetAlphabet(alphabetSize, counts.data(), counts.data());
  db->SetName("small");
  return db;
}

// Settings that are not listed keep the defaults of Config, which the test of the default chunk
// type relies on.
std::unique_ptr<Config> Settings(const std::vector<std::pair<std::string, std::string>>& pairs) {
  auto config = std::make_unique<Config>();
  for (const auto& [key, value] : pairs) config->Set(key, value);
  return config;
}

// The tiles of a pattern file mined with the same settings: "n: items (area)".
std::vector<TileKey> TilesFromFile(Database& db, Config& config, const testcommon::TempDir& dir) {
  TileMiner miner(&config);
  VerbosityGuard quiet(1);
  miner.MinePatternsToFile(dir.Dir(), "tiles.txt", &db);
  std::istringstream lines(testcommon::ReadText(dir.File("tiles.txt")));
  std::string line;
  // Skips everything up to and including the marker line; the tiles start right after it.
  while (std::getline(lines, line) && line != " -: patterns") {
  }
  std::vector<TileKey> tiles;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    uint32_t length;
    char colon;
    in >> length >> colon;
    std::vector<uint32_t> items(length);
    for (uint32_t& item : items) in >> item;
    char paren;
    uint32_t area;
    in >> paren >> area;
    // The file may list items in another order than the in-memory result, so both sides are
    // compared in ascending order.
    std::sort(items.begin(), items.end());
    // The file stores the area, which is length times support, so the division is exact. Items 0,
    // 1 and 2 occur together in four rows: the area is 12, and 12 / 3 gives back the support of 4.
    tiles.push_back({items, area / length});
  }
  // Removed so that the later listing of the directory shows only what mining into memory left
  // behind.
  std::filesystem::remove(dir.File("tiles.txt"));
  std::sort(tiles.begin(), tiles.end());
  return tiles;
}

// Holds what a run produced after the collection itself is gone, so tests can check it without
// keeping the collection alive.
struct MemoryRun {
  std::vector<TileKey> tiles;
  uint64_t numPatterns = 0;
  uint32_t maxSetLength = 0;
  uint32_t minSup = 0;
  std::string output;
  std::vector<std::string> filesAfter;
};

// Mines into memory from inside `dir` and reads the whole result.
MemoryRun MineToMemory(Database& db, Config& config, const testcommon::TempDir& dir) {
  // Chunks and the merged collection are written to the current directory, so the run has to
  // happen inside `dir` for them to be found and cleaned up.
  testcommon::WorkingDir inside(dir.Dir());
  MemoryRun run;
  TileMiner miner(&config);
  testing::internal::CaptureStdout();
  std::unique_ptr<ItemSetCollection> result;
  try {
    result.reset(miner.MinePatternsToMemory(&db));
  } catch (...) {
    // The capture has to end before the exception leaves, because GoogleTest allows only one
    // stdout capture at a time and a later one would abort.
    testing::internal::GetCapturedStdout();
    throw;
  }
  run.output = testing::internal::GetCapturedStdout();
  run.numPatterns = result->GetNumPatterns();
  run.maxSetLength = result->GetMaxSetLength();
  run.minSup = result->GetMinSup();
  for (uint64_t i = 0; i < run.numPatterns; ++i) {
    std::unique_ptr<ItemSet> itemSet(result->GetNextItemSet());
    // Each row of these databases counts once, so the number of rows must equal the support.
    EXPECT_EQ(itemSet->GetNumOccurrences(), itemSet->GetSupport());
    run.tiles.push_back({ItemsOf(itemSet.get()), itemSet->GetSupport()});
  }
  std::sort(run.tiles.begin(), run.tiles.end());
  // The collection may still be reading from a file, so it is destroyed first; the listing then
  // shows what remains once it is gone.
  result.reset();
  run.filesAfter = dir.Entries();
  return run;
}

// The leading carriage return is part of the expected text: progress messages overwrite each other
// on one console line.
std::string FinishedLine(uint64_t count) {
  return "\r * Mining:\t\tFinished mining " + std::to_string(count) + " ItemSets.\t\n";
}

TEST(TileMemoryMining, EverythingInOneBuffer) {
  VerbosityGuard level(2);
  auto db = SmallDatabase();
  auto config = Settings({{"minarea", "6"}});
  testcommon::TempDir dir;
  const std::vector<TileKey> expected = TilesFromFile(*db, *config, dir);
  // Rules out a trivial comparison. ChunkedThroughFiles uses the same data and minimum area, and
  // there more than 20 tiles also means more than 20 chunks at one set per buffer.
  ASSERT_GT(expected.size(), 20u);
  // Eight items allow at most 255 non-empty sets. At the 118 bytes per set worked out in the next
  // test that is about 30 KB, far below this budget of 1 MiB, so no chunk file is needed.
  MemoryBudget::FixedScope budget(1 << 20);
  const MemoryRun run = MineToMemory(*db, *config, dir);
  EXPECT_EQ(run.tiles, expected);
  EXPECT_EQ(run.numPatterns, expected.size());
  EXPECT_EQ(run.minSup, 1u);
  uint32_t longest = 0;
  for (const TileKey& tile : expected) longest = std::max<uint32_t>(longest, tile.first.size());
  EXPECT_EQ(run.maxSetLength, longest);
  EXPECT_TRUE(run.filesAfter.empty());
  EXPECT_NE(run.output.find(" * Mining:\t\tSorting sets...            \r"), std::string::npos);
  EXPECT_NE(run.output.find(FinishedLine(expected.size())), std::string::npos);
}

// The budget is given as a multiple of the cost of one set, which fixes how many sets fit in a
// buffer and so how many chunks appear. The tiles must be the same however the work is split.
TEST(TileMemoryMining, ChunkedThroughFiles) {
  VerbosityGuard level(2);
  auto db = SmallDatabase();
  testcommon::TempDir dir;
  const std::vector<TileKey> expected = TilesFromFile(*db, *Settings({{"minarea", "6"}}), dir);
  // uint32 sets of at most 5 items: 108 bytes, 118 with the buffer's share.
  const uint64_t perSet = 4 * db->GetMaxSetLength() + 88 + 10;
  // A handful of chunks (the final pass only), then a chunk per tile (pairwise passes first).
  struct Case {
    uint32_t setsPerBuffer;
  };
  const Case cases[] = {{8}, {1}};
  for (const Case& c : cases) {
    MemoryBudget::FixedScope budget(c.setsPerBuffer * perSet);
    // Text chunks have to be requested, because the default chunk type cannot be written this way,
    // as the next test shows.
    auto config = Settings({{"minarea", "6"}, {"iscChunkType", "isc"}});
    const MemoryRun run = MineToMemory(*db, *config, dir);
    EXPECT_EQ(run.tiles, expected) << c.setsPerBuffer;
    EXPECT_EQ(run.numPatterns, expected.size());
    EXPECT_NE(run.output.find(FinishedLine(expected.size())), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" chunks into one LomIscFile.\t\t"), std::string::npos);
    // Every full buffer is a chunk, and the rest (even when empty) is the last one.
    const uint32_t chunks = static_cast<uint32_t>(expected.size() / c.setsPerBuffer + 1);
    EXPECT_NE(run.output.find(" * Mining:\t\tFinished mining " + std::to_string(chunks) +
                              " chunks\t\t\r"),
              std::string::npos)
        << c.setsPerBuffer;
    // The message of a pairwise pass names the number of chunks it starts from. It must appear
    // only above 20 chunks; up to that number the final pass merges them all at once.
    const bool pairwise =
        run.output.find(" * Merging:\t\t " + std::to_string(chunks) + " chunks into ") !=
        std::string::npos;
    EXPECT_EQ(pairwise, chunks > 20) << chunks << " chunks";
    // Only the merged collection stays behind.
    EXPECT_EQ(run.filesAfter, std::vector<std::string>({"small-tiles-1u.isc"}));
    // Cleared so that the next case cannot pass on a file left by this one.
    std::filesystem::remove(dir.File("small-tiles-1u.isc"));
  }
}

TEST(TileMemoryMining, DefaultBinaryChunksCannotBeSaved) {
  VerbosityGuard level(1);
  auto db = SmallDatabase();
  testcommon::TempDir dir;
  // Room for four sets, 4 * 118 = 472 bytes, so the buffer fills up early and a chunk has to be
  // saved. Without iscChunkType that chunk goes to the binary writer, which refuses.
  MemoryBudget::FixedScope budget(4 * (4 * db->GetMaxSetLength() + 98));
  auto config = Settings({{"minarea", "6"}});
  EXPECT_EQ(ThrownText([&] { MineToMemory(*db, *config, dir); }),
            "BinaryQelIscFile::WriteLoadedItemSetCollection - We drop this shizzle like it's hot.");
}

TEST(TileMemoryMining, Translation) {
  VerbosityGuard level(2);
  auto db = SmallDatabase();
  testcommon::TempDir dir;
  MemoryBudget::FixedScope budget(1 << 20);
  auto config = Settings({{"minarea", "6"}, {"translate", "yes"}});
  // This has to come before the translator is set further down, since both halves of the test
  // share one database.
  EXPECT_EQ(ThrownText([&] { MineToMemory(*db, *config, dir); }),
            "TileMiner::InitOnline - Can not translate without an ItemTranslator");
  std::vector<uint32_t> a(8), b(8);
  for (uint32_t i = 0; i < 8; ++i) {
    b[i] = i;
    // The mapping reverses the alphabet, so an untranslated result cannot be mistaken for a
    // translated one.
    a[i] = 7 - i;
  }
  db->SetItemTranslator(std::make_unique<ItemTranslator>(a.data(), b.data(), 8));
  const std::vector<TileKey> plain = TilesFromFile(*db, *Settings({{"minarea", "6"}}), dir);
  std::vector<TileKey> translated;
  // Takes a copy, because the items are rewritten. {0, 1, 2} turns into {7, 6, 5} and has to be
  // sorted again to {5, 6, 7} before it can match.
  for (TileKey tile : plain) {
    for (uint32_t& item : tile.first) item = 7 - item;
    std::sort(tile.first.begin(), tile.first.end());
    translated.push_back(tile);
  }
  std::sort(translated.begin(), translated.end());
  const MemoryRun run = MineToMemory(*db, *config, dir);
  // `rfind` with position 0 matches only at the very start, so the warning must come before any
  // other output.
  EXPECT_EQ(run.output.rfind(" * Mining:\t\tin progress...\r ! Translating output while mining "
                             "to memory, that can get nasty.", 0),
            0u);
  EXPECT_EQ(run.tiles, translated);
}

TEST(TileMemoryMining, MushroomChunkedMatchesThePatternFile) {
  const std::string path = testpaths::SharedDataset("mushroom.dat");
  // The dataset is not generated by the test, so a checkout without it skips instead of failing.
  if (!FileUtils::FileExists(path)) GTEST_SKIP() << "no " << path;
  VerbosityGuard level(1);
  std::unique_ptr<Database> db(Database::ReadDatabase("mushroom.dat",
                                                      std::filesystem::path(path).parent_path().string(),
                                                      ItemSetTypeUnknown, DbFileTypeFimi,
                                                      DbTranslateByFileType));
  testcommon::TempDir dir;
  const std::vector<TileKey> expected = TilesFromFile(*db, *Settings({{"minarea", "20000"}}), dir);
  ASSERT_GT(expected.size(), 100u);
  // Twenty item sets per buffer: over forty chunks, two pairwise passes, then the final one.
  MemoryBudget::FixedScope budget(20 * (ItemSet::MemUsage(db.get()) + 10));
  auto config = Settings({{"minarea", "20000"}, {"iscChunkType", "isc"}});
  const MemoryRun run = MineToMemory(*db, *config, dir);
  EXPECT_EQ(run.tiles, expected);
  EXPECT_NE(run.output.find(FinishedLine(expected.size())), std::string::npos);
  EXPECT_EQ(run.filesAfter, std::vector<std::string>({"mushroom-tiles-1u.isc"}));
}

}  // namespace

// Passing a null database makes the miner load the one named by `dbname`. The reference is mined
// from a database retrieved under the same name, so both sides see the same items.
TEST(TileMemoryMining, RetrievesTheConfiguredDatabaseWhenGivenNone) {
  VerbosityGuard quiet(0);
  testcommon::TempDir dir;
  testcommon::WriteText(dir.File("grid.dat"), "1 2 3\n1 2 3\n1 2\n2 3 4\n1 4\n");
  auto config = Settings({{"dbname", "grid.dat"}, {"minarea", "4"}});
  // The database is named without a directory, so the working directory has to change before
  // either lookup.
  testcommon::WorkingDir inside(dir.Dir());
  std::unique_ptr<Database> db(
      Database::RetrieveDatabase("grid.dat", ItemSetTypeUnknown, DbFileTypeUnknown));
  const std::vector<TileKey> expected = TilesFromFile(*db, *config, dir);
  // Two empty results would compare equal and prove nothing.
  ASSERT_FALSE(expected.empty());

  TileMiner miner(config.get());
  testing::internal::CaptureStdout();
  // The result is read after the call, with no database held by the test on the miner's behalf;
  // `db` above serves only the reference.
  std::unique_ptr<ItemSetCollection> result(miner.MinePatternsToMemory(nullptr));
  testing::internal::GetCapturedStdout();
  std::vector<TileKey> tiles;
  for (uint64_t i = 0; i < result->GetNumPatterns(); ++i) {
    std::unique_ptr<ItemSet> itemSet(result->GetNextItemSet());
    tiles.push_back({ItemsOf(itemSet.get()), itemSet->GetSupport()});
  }
  std::sort(tiles.begin(), tiles.end());
  EXPECT_EQ(tiles, expected);
}
