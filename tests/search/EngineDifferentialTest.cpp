// The fast engine, on one thread and on several, against the reference on random databases:
// whole pattern files, whole in-memory collections and the tiles with their rows that a sink
// takes must be the same.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RandomDatabases.h"
#include "common/EngineNames.h"
#include "common/FileText.h"
#include "common/ItemsOf.h"
#include "common/TextDiff.h"
#include "common/TileFixtures.h"
#include "common/WorkingDir.h"
#include "croupier/TileMiner.h"
#include "isc/ItemSetCollection.h"
#include "isc/MemoryBudget.h"
#include "search/SearchControl.h"
#include "search/TileSink.h"

using namespace tilefixtures;
using testcommon::TempDir;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Where the tiles go: a pattern file, an in-memory collection, or a sink that wants rows.
enum class Target { File, Memory, Sink };

struct RunCase {
  const char* name;
  // minarea becomes the area of the answerSize-th largest tile, so that every database gets an
  // answer of about that size, ties at the threshold included; 0 leaves minarea to settings.
  uint32_t answerSize;
  Settings settings;
  Target target = Target::File;
};

const RunCase kRunCases[] = {
    {"plain", 400, {}},
    {"translated", 400, {{"translate", "yes"}}},
    {"minLength3", 200, {{"minTileLength", "3"}}},
    {"maxLength2", 400, {{"maxTileLength", "2"}}},
    {"lengthWindow", 400, {{"minTileLength", "2"}, {"maxTileLength", "3"}}},
    {"noMetaTranslated", 200, {{"outFileType", "txt-nometa"}, {"translate", "yes"}}},
    {"noLength", 200, {{"outFileType", "txt-nolength"}}},
    {"top1", 0, {{"minarea", "1"}, {"topk", "1"}}},
    {"top10", 0, {{"minarea", "2"}, {"topk", "10"}}},
    {"top60Translated", 0, {{"minarea", "2"}, {"topk", "60"}, {"translate", "yes"}}},
    {"top25LengthWindow", 400, {{"topk", "25"}, {"minTileLength", "2"}, {"maxTileLength", "3"}}},
    {"top10MinLength4", 100, {{"topk", "10"}, {"minTileLength", "4"}}},
    // The heap fills only where ties at the threshold exceed the answer.
    {"top40AboveArea", 20, {{"topk", "40"}}},
    {"memory", 200, {}, Target::Memory},
    {"memoryTranslatedShort", 400, {{"translate", "yes"}, {"maxTileLength", "3"}}, Target::Memory},
    {"memoryTop10", 0, {{"topk", "10"}}, Target::Memory},
    {"csvTranslated", 200, {{"format", "csv"}, {"translate", "yes"}}},
    {"jsonlTop10", 0, {{"format", "jsonl"}, {"topk", "10"}}},
    {"sinkRows", 200, {}, Target::Sink},
    {"sinkRowsLengthWindow", 400, {{"minTileLength", "2"}, {"maxTileLength", "3"}}, Target::Sink},
    {"sinkRowsTop10", 0, {{"topk", "10"}}, Target::Sink},
    {"closed", 400, {{"closed", "yes"}}},
    {"closedTranslatedLengthWindow", 400,
     {{"closed", "yes"}, {"translate", "yes"}, {"minTileLength", "2"}, {"maxTileLength", "4"}}},
    {"closedTop10", 400, {{"closed", "yes"}, {"topk", "10"}}},
    {"closedSinkRows", 200, {{"closed", "yes"}}, Target::Sink},
};

const SearchVariant kReference = {"reference", "reference", "1"};

std::string Describe(const Settings& settings) {
  std::string text;
  for (const auto& [key, value] : settings) text += " " + key + "=" + value;
  return text;
}

std::unique_ptr<Config> ConfigOf(const Settings& settings, const SearchVariant& variant) {
  auto config = std::make_unique<Config>();
  for (const auto& [key, value] : settings) config->Set(key, value);
  for (const auto& [key, value] : variant.Settings()) config->Set(key, value);
  return config;
}

std::string MineFile(Database& db, const Settings& settings, const SearchVariant& variant,
                     const TempDir& dir) {
  auto config = ConfigOf(settings, variant);
  const std::string name = std::string(variant.name) + ".txt";
  TileMiner miner(config.get());
  miner.MinePatternsToFile(dir.Dir(), name, &db);
  return testcommon::ReadText(dir.File(name));
}

// The collection as text: its counts, then every set's items and support in collection order.
std::string MineMemory(Database& db, const Settings& settings, const SearchVariant& variant,
                       const TempDir& dir) {
  auto config = ConfigOf(settings, variant);
  testcommon::WorkingDir inside(dir.Dir());
  MemoryBudget::FixedScope budget(64 << 20);
  TileMiner miner(config.get());
  testing::internal::CaptureStdout();
  std::unique_ptr<ItemSetCollection> collection;
  try {
    collection.reset(miner.MinePatternsToMemory(&db));
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  testing::internal::GetCapturedStdout();
  std::ostringstream text;
  text << collection->GetNumPatterns() << " sets, longest " << collection->GetMaxSetLength()
       << "\n";
  for (uint64_t i = 0; i < collection->GetNumPatterns(); ++i) {
    std::unique_ptr<ItemSet> set(collection->GetNextItemSet());
    for (uint32_t item : testcommon::ItemsOf(set.get())) text << item << " ";
    text << "(" << set->GetSupport() << ")\n";
  }
  return text.str();
}

// Writes every tile it takes as a line: items in search order, support, area and rows.
class RowsText : public TileSink {
 public:
  void Take(const FoundTile& tile) override {
    for (uint32_t item : tile.items) text << item << " ";
    text << "(" << tile.support << ", " << tile.area << "):";
    for (uint32_t row : tile.rows) text << " " << row;
    text << "\n";
  }
  bool WantsRows() const override { return true; }

  std::ostringstream text;
};

std::string MineSink(Database& db, const Settings& settings, const SearchVariant& variant,
                     const TempDir&) {
  auto config = ConfigOf(settings, variant);
  TileMiner miner(config.get());
  RowsText sink;
  SearchControl control;
  miner.MineInto(std::as_const(db), sink, control);
  return sink.text.str();
}

// The area of a database's k-th largest tile, for every k up to the largest answer size. The
// fast engine finds them quicker; any area serves, as both engines then mine with it.
class Thresholds {
 public:
  static constexpr uint32_t kLargestAnswer = 400;

  explicit Thresholds(Database& db) {
    TempDir dir;
    const std::vector<std::string> lines = MineLines(
        db, {{"minarea", "1"}, {"topk", std::to_string(kLargestAnswer)}, {"engine", "fast"}},
        dir);
    // Top-k files list the lowest tile first.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
      areasDescending.push_back(std::stoull(line->substr(line->rfind('(') + 1)));
  }
  // 1 when there are fewer than k tiles.
  uint64_t For(uint32_t k) const {
    return k <= areasDescending.size() ? areasDescending[k - 1] : 1;
  }

 private:
  std::vector<uint64_t> areasDescending;
};

void ExpectSameOutput(Database& db, const RunCase& c, const Thresholds& thresholds,
                      const std::string& where) {
  Settings settings;
  if (c.answerSize != 0)
    settings.push_back({"minarea", std::to_string(thresholds.For(c.answerSize))});
  settings.insert(settings.end(), c.settings.begin(), c.settings.end());
  TempDir dir;
  const auto mine = c.target == Target::File     ? MineFile
                    : c.target == Target::Memory ? MineMemory
                                                 : MineSink;
  const std::string reference = mine(db, settings, kReference, dir);
  for (const SearchVariant& variant : SearchVariants()) {
    if (variant.IsReference()) continue;
    EXPECT_EQ(testcommon::FirstDifference(reference, mine(db, settings, variant, dir)), "")
        << where << " case " << c.name << " by " << variant.name << ":" << Describe(settings);
  }
}

// Shapes small enough for the reference to answer every case in milliseconds.
const RandomShape kShapes[] = {
    // name, rows, items, density, tail, planted, copies, firstCode, codeStep, byFrequency,
    // corner rows, items, density
    {"dense", 40, 14, 0.65, 0, 0, 1, 0, 1, false},
    {"denseByFrequency", 50, 16, 0.75, 0.05, 0, 1, 0, 1, true},
    {"duplicatedRows", 10, 16, 0.6, 0, 0, 4, 0, 1, false},
    {"plantedAreaTies", 60, 30, 0.06, 0, 10, 1, 0, 1, false},
    {"sparseTail", 400, 120, 0.3, 0.12, 4, 1, 0, 1, true},
    {"wideCodes", 150, 40, 0.25, 0.05, 6, 2, 65536, 65536, true},
    {"longRows", 10, 22, 0.8, 0, 0, 1, 0, 1, false},
    {"tiny", 3, 6, 0.5, 0, 0, 1, 0, 1, false},
    {"denseCorner", 500, 50, 0.2, 0.15, 0, 1, 0, 1, true, 8, 18, 0.5},
    // Over 512 rows: bit sets long enough that children are packed where the counts take
    // eight words a step.
    {"denseManyRows", 1100, 12, 0.7, 0.04, 0, 1, 0, 1, true},
};

class EngineDifferential : public testing::TestWithParam<RandomShape> {};

TEST_P(EngineDifferential, FastWritesWhatTheReferenceWrites) {
  const RandomShape& shape = GetParam();
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    auto db = RandomDatabase(shape, seed);
    const Thresholds thresholds(*db);
    const std::string where = std::string(shape.name) + " seed " + std::to_string(seed);
    for (const RunCase& c : kRunCases) ExpectSameOutput(*db, c, thresholds, where);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EngineDifferential, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
