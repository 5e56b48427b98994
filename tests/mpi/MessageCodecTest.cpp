#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ThrownText.h"
#include "common/TileFixtures.h"
#include "db/Database.h"
#include "mpi/SearchRows.h"
#include "mpi/TileRecords.h"
#include "search/SearchEngine.h"

using namespace tilefixtures;
using testcommon::ThrownText;

namespace {

// Writes every tile it is handed as one text line: items, support, area.
class LineSink : public TileSink {
 public:
  void Take(const FoundTile& tile) override {
    std::string line;
    for (uint32_t item : tile.items) line += std::to_string(item) + " ";
    lines.push_back(line + "/" + std::to_string(tile.support) + "/" + std::to_string(tile.area));
  }
  std::vector<std::string> lines;
};

std::vector<std::string> Mine(const Database& db, const SearchSettings& settings) {
  LineSink sink;
  SearchControl control;
  MakeSearchEngine("reference")->Run(db, settings, sink, control);
  return sink.lines;
}

// Items out of value order, an alphabet not ascending and codes beyond 16 bits: the unpacked
// database must hand the search the same top-level order as the one packed.
const Rows kRows = {{70000, 3, 9}, {3, 9}, {9, 70000}, {3, 70000, 5}, {5, 9, 3}, {9}};
const std::vector<uint32_t> kAlphabet = {9, 3, 70000, 5};

TEST(SearchMessage, UnpackedDatabaseMinesLikeThePackedOne) {
  const auto db = MakeDatabase(kRows, kAlphabet);
  SearchSettings settings;
  settings.minArea = 3;
  settings.minLength = 2;
  settings.maxLength = 3;
  settings.threads = 5;
  const UnpackedSearch unpacked = UnpackSearch(PackSearch(*db, settings));
  EXPECT_EQ(unpacked.settings.minArea, 3u);
  EXPECT_EQ(unpacked.settings.minLength, 2u);
  EXPECT_EQ(unpacked.settings.maxLength, 3u);
  EXPECT_EQ(unpacked.settings.threads, 5u);
  const std::vector<std::string> expected = Mine(*db, settings);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Mine(*unpacked.database, unpacked.settings), expected);
}

TEST(SearchMessage, CarriesAreasBeyond32Bits) {
  const auto db = MakeDatabase(kRows, kAlphabet);
  SearchSettings settings;
  settings.minArea = (uint64_t{1} << 32) + 7;
  EXPECT_EQ(UnpackSearch(PackSearch(*db, settings)).settings.minArea, settings.minArea);
}

TEST(SearchMessage, DamagedMessagesAreRefused) {
  const auto db = MakeDatabase(kRows, kAlphabet);
  std::vector<uint32_t> words = PackSearch(*db, SearchSettings{});
  std::vector<uint32_t> cut(words.begin(), words.end() - 1);
  EXPECT_EQ(ThrownText([&] { UnpackSearch(cut); }), "tiles-mpi - Truncated search message.");
  words.push_back(0);
  EXPECT_EQ(ThrownText([&] { UnpackSearch(words); }),
            "tiles-mpi - Search message has trailing words.");
  words[0] = 0;
  EXPECT_EQ(ThrownText([&] { UnpackSearch(words); }), "tiles-mpi - Not a search message.");
}

TEST(TileRecords, ReplayHandsOnWhatWasTaken) {
  const auto db = MakeDatabase(kRows, kAlphabet);
  SearchSettings settings;
  settings.minArea = 2;
  TileRecordWriter writer;
  SearchControl control;
  MakeSearchEngine("reference")->Run(*db, settings, writer, control);
  LineSink replayed;
  EXPECT_EQ(ReplayTileRecords(writer.Words(), replayed), writer.NumTiles());
  EXPECT_EQ(replayed.lines, Mine(*db, settings));
}

TEST(TileRecords, AreasBeyond32BitsSurvive) {
  const uint32_t items[] = {4, 1};
  TileRecordWriter writer;
  writer.Take({items, 3000000000u, uint64_t{6000000000}, {}});
  LineSink replayed;
  ReplayTileRecords(writer.Words(), replayed);
  EXPECT_EQ(replayed.lines, std::vector<std::string>{"4 1 /3000000000/6000000000"});
}

TEST(TileRecords, TruncatedRecordsAreRefused) {
  const uint32_t items[] = {4, 1, 7};
  TileRecordWriter writer;
  writer.Take({items, 2, 6, {}});
  LineSink sink;
  for (size_t keep : {size_t{2}, writer.Words().size() - 1}) {
    const std::vector<uint32_t> cut(writer.Words().begin(), writer.Words().begin() + keep);
    EXPECT_EQ(ThrownText([&] { ReplayTileRecords(cut, sink); }),
              "tiles-mpi - Truncated tile record.");
  }
}

}  // namespace
