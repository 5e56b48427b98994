/*
 * Checks the mining base class through a small stub, and then the tile miner itself on tiny
 * databases whose tiles can be counted by hand. A Config is filled with text settings first,
 * because the TileMiner constructor already reads and checks them. The mining tests then pass a
 * database, a folder and a file name to MinePatternsToFile and compare the written file, the tile
 * count or the thrown text with exact expectations. Most cases sit in tables, and each round
 * builds its own Config and miner, so no setting carries over.
 */
#include "croupier/TileMiner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/TileFixtures.h"
#include "common/FileText.h"
#include "common/ThrownText.h"
#include "config/Config.h"
#include "db/Database.h"

using namespace tilefixtures;
using testcommon::ReadLines;
using testcommon::ReadText;
using testcommon::TempDir;
using testcommon::ThrownText;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Later entries go through the same Set call in list order. Keys that are not listed stay absent,
// which is how the tables reach the defaults.
void Apply(Config& config, const Settings& settings) {
  for (const auto& [key, value] : settings) config.Set(key, value);
}

// Whether `name` is `prefix`, fourteen digits and ".pat".
bool IsStampedName(const std::string& name, const std::string& prefix) {
  // The length is checked first, so the digit loop and the suffix comparison below cannot run past
  // the end. For the prefix "chess-" it must be 6 + 14 + 4 = 24.
  if (name.size() != prefix.size() + 14 + 4 || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < prefix.size() + 14; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return name.compare(name.size() - 4, 4, ".pat") == 0;
}

// A miner whose file mining fails, and which remembers what it was asked to mine.
class RefusingMiner : public Croupier {
 public:
  using Croupier::Croupier;
  using Croupier::MinePatternsToFile;
  std::string GetPatternType() const override { return "nothing"; }
  bool MinePatternsToFile(const std::string& directory, const std::string& filename,
                          Database* db) override {
    // Plain concatenation, so a directory has to bring its own separator: "out/" and "chess-..."
    // give "out/chess-...".
    asked = directory + filename;
    askedDb = db;
    return answer;
  }
  // Reaches InitOnline from the test. Afterwards the overloads without a database argument hand
  // this database to the override.
  void Remember(Database* db) { InitOnline(db); }
  // What the override returns. False makes the calling base overload throw, true makes it return
  // the path.
  bool answer = false;
  std::string asked;
  // Only compared by address, never owned or dereferenced here.
  Database* askedDb = nullptr;
};

struct StoreTypeCase {
  Settings settings;
  IscFileType store;
  IscFileType chunk;
};

// The chunk type follows the store type unless it has a setting of its own: "isc" as store type
// alone gives Qel for both, while "isc" as chunk type alone leaves the store at BinaryQel. The
// match is case-sensitive, so "BISC" yields Unknown and not the default.
TEST(Croupier, StoreAndChunkTypes) {
  const StoreTypeCase cases[] = {
      {{}, IscFileType::BinaryQel, IscFileType::BinaryQel},
      {{{"iscStoreType", "isc"}}, IscFileType::Qel, IscFileType::Qel},
      {{{"iscChunkType", "isc"}}, IscFileType::BinaryQel, IscFileType::Qel},
      {{{"iscStoreType", "isc"}, {"iscChunkType", "bisc"}}, IscFileType::Qel,
       IscFileType::BinaryQel},
      {{{"iscStoreType", "result.fi"}}, IscFileType::Fimi, IscFileType::Fimi},
      {{{"iscStoreType", "BISC"}}, IscFileType::Unknown, IscFileType::Unknown},
  };
  for (const StoreTypeCase& c : cases) {
    Config config;
    Apply(config, c.settings);
    RefusingMiner miner(&config);
    EXPECT_EQ(miner.GetIscStoreType(), c.store);
    EXPECT_EQ(miner.GetIscChunkType(), c.chunk);
  }
}

TEST(Croupier, TranslateSetting) {
  // A null value stands for a setting that is absent, which means no translation. The negative
  // words match in upper case too, but only as whole words: "nope" starts with "no" and still
  // counts as true.
  const std::pair<const char*, bool> cases[] = {
      {nullptr, false}, {"no", false}, {"OFF", false}, {"0", false},
      {"yes", true},    {"1", true},   {"", true},     {"nope", true},
  };
  for (const auto& [value, expected] : cases) {
    Config config;
    if (value != nullptr) config.Set("translate", std::string(value));
    EXPECT_EQ(RefusingMiner(&config).GetTranslate(), expected) << (value ? value : "absent");
  }
}

TEST(Croupier, DefaultNameIsDatabaseAndTimeStamp) {
  Config config;
  RefusingMiner miner(&config);
  Database db;
  db.SetName("chess");
  const std::string name = miner.GetDefaultOutputFileName(&db);
  EXPECT_TRUE(IsStampedName(name, "chess-")) << name;
  // Five letters, a hyphen, fourteen digits and the four characters of ".pat".
  EXPECT_EQ(name.size(), 24u);
}

TEST(Croupier, DerivedNameRoutesAndFailureIsReported) {
  Config config;
  // Differs on purpose from the name given to the database below: the derived file name must start
  // with "chess-", so it comes from the Database and not from this setting.
  config.Set("dbname", "chess.dat");
  RefusingMiner miner(&config);
  EXPECT_EQ(miner.GetDatabaseName(), "chess.dat");
  Database db;
  db.SetName("chess");
  // Must precede the calls below, which pass no database and rely on the remembered one.
  miner.Remember(&db);
  EXPECT_EQ(ThrownText([&] { miner.MinePatternsToFile(); }),
            "Croupier::MinePatternsToFile - Error while mining patterns to file");
  EXPECT_EQ(miner.askedDb, &db);
  EXPECT_TRUE(IsStampedName(miner.asked, "chess-")) << miner.asked;

  miner.answer = true;
  const std::string written = miner.MinePatternsToFile("out/");
  // The returned text is the whole path, directory included, exactly as the override received it.
  EXPECT_EQ(written, miner.asked);
  EXPECT_TRUE(IsStampedName(written, "out/chess-")) << written;
}

TEST(Croupier, UnsupportedOperationsThrowTheirNames) {
  Config config;
  RefusingMiner miner(&config);
  EXPECT_FALSE(miner.CanMinePatternsToMemory());
  EXPECT_FALSE(miner.CanMineHistogram());
  // The stub overrides none of these, so each call lands in the base class, whose message carries
  // the method's own name. The null and zero arguments are never meant to be used.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { miner.MinePatternsToMemory(nullptr); },
       "Croupier::MinePatternsToMemory - Cannot Mine Patterns to Memory"},
      {[&] { miner.MinerIsErVolVanCBFunc(nullptr, 0); },
       "Croupier::MinerIsErVolVanCBFunc - Not implemented."},
      {[&] { miner.MinerIsErMooiKlaarMeeCBFunc(nullptr, 0); },
       "Croupier::MinerIsErMooiKlaarMeeCBFunc - Not implemented."},
      {[&] { miner.MineHistogram(); }, "Croupier::MineHistogram - Not implemented."},
      {[&] { miner.HistogramMiningIsHistoryCBFunc(); },
       "Croupier::HistogramMiningIsHistoryCBFunc - Not implemented."},
      {[&] { miner.SetIscProperties(); }, "Croupier::SetIscProperties - Not implemented."},
  };
  for (const auto& [action, text] : cases) EXPECT_EQ(ThrownText(action), text);
}

TEST(TileMiner, SettingsAndDefaults) {
  Config none;
  TileMiner defaults(&none);
  EXPECT_EQ(defaults.GetMinArea(), 2u);
  EXPECT_EQ(defaults.GetTopK(), 0u);
  EXPECT_EQ(defaults.GetMinTileLength(), 1u);
  EXPECT_EQ(defaults.GetMaxTileLength(), 4294967295u);
  EXPECT_EQ(defaults.GetPatternType(), "tiles");
  EXPECT_EQ(defaults.GetEngineName(), "fast");

  Config config;
  // The text "-1" wraps to 4294967295, the largest uint32 and also the default, so it amounts to
  // no upper limit on the length.
  Apply(config, {{"minarea", "100"}, {"topk", "7"}, {"minTileLength", "3"},
                 {"maxTileLength", "-1"}});
  TileMiner miner(&config);
  EXPECT_EQ(miner.GetMinArea(), 100u);
  EXPECT_EQ(miner.GetTopK(), 7u);
  EXPECT_EQ(miner.GetMinTileLength(), 3u);
  EXPECT_EQ(miner.GetMaxTileLength(), 4294967295u);
}

TEST(TileMiner, UnknownEngineIsRefusedByName) {
  Config config;
  config.Set("engine", "quick");
  // The lambda only constructs the miner, so the engine name has to be rejected in the
  // constructor, before any mining is asked for.
  EXPECT_EQ(ThrownText([&] { TileMiner miner(&config); }),
            "Config - Invalid value 'quick' for setting 'engine': not one of fast, reference.");
}

struct NameCase {
  Settings settings;
  const char* dbName;
  // Goes to SetMaxSetLength. A maximum tile length is part of the name only when it is below this
  // value.
  uint32_t longestRow;
  const char* expected;
};

TEST(TileMiner, DefaultOutputNames) {
  // Parts that restrict nothing are left out of the name. With a longest row of 23, a maximum
  // length of 22 is written while 23 and 40 are not; a minimum length of 1 and a minimum area of 0
  // are dropped as well, and the hyphen before them stays, as in "tiles-chess-.txt". Areas are
  // unsigned 32-bit numbers: 3000000000 is kept and "-1" becomes 4294967295.
  const NameCase cases[] = {
      {{}, "chess", 37, "tiles-chess-minArea2.txt"},
      {{{"minarea", "100"}, {"topk", "10"}, {"minTileLength", "2"}, {"maxTileLength", "5"}},
       "mushroom", 23, "tiles-mushroom-top10-minArea100minLen2maxLen5.txt"},
      {{{"minarea", "100"}, {"maxTileLength", "23"}}, "mushroom", 23,
       "tiles-mushroom-minArea100.txt"},
      {{{"minarea", "100"}, {"maxTileLength", "40"}}, "mushroom", 23,
       "tiles-mushroom-minArea100.txt"},
      {{{"minarea", "100"}, {"maxTileLength", "22"}}, "mushroom", 23,
       "tiles-mushroom-minArea100maxLen22.txt"},
      {{{"minarea", "0"}}, "chess", 37, "tiles-chess-.txt"},
      {{{"minarea", "0"}, {"minTileLength", "1"}, {"topk", "3"}}, "chess", 37,
       "tiles-chess-top3-.txt"},
      {{{"minarea", "3000000000"}}, "chess", 37, "tiles-chess-minArea3000000000.txt"},
      {{{"minarea", "-1"}}, "chess", 37, "tiles-chess-minArea4294967295.txt"},
  };
  for (const NameCase& c : cases) {
    Config config;
    Apply(config, c.settings);
    TileMiner miner(&config);
    Database db;
    db.SetName(c.dbName);
    db.SetMaxSetLength(c.longestRow);
    EXPECT_EQ(miner.GetDefaultOutputFileName(&db), c.expected);
  }
}

struct RefusalCase {
  const char* name;
  Settings settings;
  bool binned;
  const char* expected;
};

TEST(TileMiner, RefusedRequestsWriteNoFile) {
  const RefusalCase cases[] = {
      {"translate", {{"translate", "yes"}}, false,
       "TileMiner::MinePatternsToFile - Can not translate without an ItemTranslator"},
      {"binned", {}, true, "TileMiner::MinePatternsToFile - Cant do binsizes yet..."},
      {"isc", {{"outFileType", "isc"}}, false, "TileMiner::MinePatternsToFile - Not implemented."},
  };
  for (const RefusalCase& c : cases) {
    auto db = MakeDatabase({{0, 1}, {0}}, 2);
    db->SetHasBinSizes(c.binned);
    Config config;
    Apply(config, c.settings);
    TileMiner miner(&config);
    TempDir dir;
    EXPECT_EQ(ThrownText([&] { miner.MinePatternsToFile(dir.Dir(), "out.txt",
                                                       db.get()); }),
              c.expected)
        << c.name;
    // The message alone would not show whether the refusal came before or after a file appeared
    // under the final name.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << c.name;
  }
}

TEST(TileMiner, UnopenableOutputIsReported) {
  auto db = MakeDatabase({{0, 1}, {0}}, 2);
  Config config;
  TileMiner miner(&config);
  TempDir dir;
  const std::string path = dir.File("missing/out.txt");
  // The directory is empty and the file name holds the full path, so the message must find the
  // missing folder by itself.
  EXPECT_EQ(ThrownText([&] { miner.MinePatternsToFile("", path, db.get()); }),
            "FileOut::FileOut - Unable to open file '" + path +
                "', so, dude, where should I leave my patterns? (Unable to create a file in '" +
                dir.File("missing") + "': No such file or directory)");
  EXPECT_EQ(miner.GetNumTilesFound(), 0u);
}

// One row of three items has a single tile of area 3, and every smaller one stays below the
// minimum. Only the value "isc" on its own is refused; "isc-nometa" writes text. The "-nometa"
// part removes the header and "-nolength" the leading "3: ", in either order.
TEST(TileMiner, OnlyTheExactIscTypeIsRefused) {
  auto db = MakeDatabase({{0, 1, 2}}, 3);
  TempDir dir;
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"isc-nometa", {"3: 0 2 1 (3)"}},
      {"txt-nometa-nolength", {"0 2 1 (3)"}},
      {"-nolength-nometa", {"0 2 1 (3)"}},
  };
  for (const auto& [type, expected] : cases) {
    Config config;
    Apply(config, {{"minarea", "3"}, {"outFileType", type}});
    TileMiner miner(&config);
    ASSERT_TRUE(miner.MinePatternsToFile(dir.Dir(), "out.txt", db.get()));
    EXPECT_EQ(ReadLines(dir.File("out.txt")), expected) << type;
  }
}

TEST(TileMiner, MinesAgainWithFreshCounts) {
  auto db = MakeDatabase({{0, 1}, {0, 1}, {0}}, 2);
  Config config;
  config.Set("minarea", "2");
  TileMiner miner(&config);
  TempDir dir;
  for (const char* name : {"first.txt", "second.txt"}) {
    ASSERT_TRUE(miner.MinePatternsToFile(dir.Dir(), name, db.get()));
    // The tiles are {0} with area 3, {1} with area 2 and {0 1} with area 4. A count carried over
    // from the first run would show 6 in the second.
    EXPECT_EQ(miner.GetNumTilesFound(), 3u);
  }
  EXPECT_EQ(ReadText(dir.File("first.txt")), ReadText(dir.File("second.txt")));
}

TEST(TileMiner, FolderWithoutSeparatorHoldsThePatternFile) {
  auto db = MakeDatabase({{0, 1}, {0, 1}}, 2);
  Config config;
  TileMiner miner(&config);
  TempDir dir;
  ASSERT_TRUE(miner.MinePatternsToFile(dir.Path(), "out.txt", db.get()));
  // Joined without a separator, the file would land beside the temporary folder and this listing
  // would be empty.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
}

}  // namespace
