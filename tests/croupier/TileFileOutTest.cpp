#include "croupier/TileFileOut.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TileFixtures.h"
#include "common/FileText.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "support/Verbosity.h"

using namespace tilefixtures;
using testcommon::ReadLines;
using testcommon::ReadText;
using testcommon::TempDir;

namespace {

// A tile miner whose statistics a test can set without mining.
class StatsMiner : public TileMiner {
 public:
  using TileMiner::TileMiner;
  void SetLongest(uint32_t length) { maxLengthFound = length; }
};

struct FileCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> settings;
  Rows rows;
  const char* expected;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class WholeFile : public testing::TestWithParam<FileCase> {};

TEST_P(WholeFile, Bytes) {
  const FileCase& c = GetParam();
  auto db = MakeDatabase(c.rows, 3, "small");
  Config config;
  config.Set("dbname", "small.dat");
  for (const auto& [key, value] : c.settings) config.Set(key, value);
  TempDir dir;
  TileMiner miner(&config);
  ASSERT_TRUE(miner.MinePatternsToFile(dir.Dir(), "out.txt", db.get()));
  EXPECT_EQ(ReadText(dir.File("out.txt")), c.expected);
}

const FileCase kFileCases[] = {
    {"Defaults",
     {{"minarea", "3"}},
     {{0, 1, 2}},
     "qel-txt-tiles\n -: setup\ndatabase: small.dat\nhasSepNumRows: 0\npatternType: tiles\n"
     "minArea: 3\nminWidth: 1\n -: statistics\nnumFound: 1                   \n"
     "maxSetLength: 3         \n -: patterns\n3: 0 2 1 (3)\n"},
    {"LengthLimitsAndTopK",
     {{"minarea", "2"}, {"minTileLength", "2"}, {"maxTileLength", "2"}, {"topk", "5"}},
     {{0, 1, 2}, {0, 1}},
     "qel-txt-tiles\n -: setup\ndatabase: small.dat\nhasSepNumRows: 0\npatternType: tiles\n"
     "minArea: 2\nminWidth: 2\nmaxWidth: 2\ntopk: 5\n -: statistics\n"
     "numFound: 3                   \nmaxSetLength: 2         \n -: patterns\n"
     "2: 0 2 (2)\n2: 1 2 (2)\n2: 0 1 (4)\n"},
    {"NothingFound",
     {{"minarea", "100"}},
     {{0, 1, 2}},
     "qel-txt-tiles\n -: setup\ndatabase: small.dat\nhasSepNumRows: 0\npatternType: tiles\n"
     "minArea: 100\nminWidth: 1\n -: statistics\nnumFound: 0                   \n"
     "maxSetLength: 0         \n -: patterns\n"},
    {"MinAreaAboveTheSignedRange",
     {{"minarea", "-1"}},
     {{0, 1, 2}},
     "qel-txt-tiles\n -: setup\ndatabase: small.dat\nhasSepNumRows: 0\npatternType: tiles\n"
     "minArea: -1\nminWidth: 1\n -: statistics\nnumFound: 0                   \n"
     "maxSetLength: 0         \n -: patterns\n"},
    {"NoMeta", {{"minarea", "2"}, {"outFileType", "txt-nometa"}}, {{0, 1}, {0}},
     "1: 0 (2)\n2: 0 1 (2)\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WholeFile, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TileFileOut, StatisticsOverwriteTheirPlaceholders) {
  Config config;
  StatsMiner miner(&config);
  miner.SetLongest(7);
  TempDir dir;
  const uint32_t items[] = {4, 2};
  testing::internal::CaptureStdout();
  {
    VerbosityGuard level(2);
    TileFileOut out(dir.File("out.txt"), &miner, true, true);
    for (int i = 0; i < 12345; ++i) out.WritePattern(2, items, 1, 2);
    out.Finish();
    EXPECT_TRUE(out.IsFinished());
  }
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(console, " \\ Mining:\t\tin progress... (10k)\r");
  const std::vector<std::string> lines = ReadLines(dir.File("out.txt"));
  ASSERT_EQ(lines.size(), 11u + 12345u);
  EXPECT_EQ(lines[8], "numFound: 12345               ");
  EXPECT_EQ(lines[9], "maxSetLength: 7         ");
  EXPECT_EQ(lines[10], " -: patterns");
  EXPECT_EQ(lines.back(), "2: 4 2 (2)");
}

TEST(TileFileOut, UnfinishedFileKeepsItsPlaceholders) {
  Config config;
  StatsMiner miner(&config);
  TempDir dir;
  const uint32_t items[] = {1};
  {
    TileFileOut out(dir.File("out.txt"), &miner, true, true);
    out.WritePattern(1, items, 5, 5);
  }
  const std::vector<std::string> lines = ReadLines(dir.File("out.txt"));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[8], "unfinished                    ");
  EXPECT_EQ(lines[9], "unfinished              ");
  EXPECT_EQ(lines[11], "1: 1 (5)");
}

TEST(TileFileOut, LargeAreasAreWrittenUnsigned) {
  Config config;
  StatsMiner miner(&config);
  TempDir dir;
  const uint32_t items[] = {3000000000u, 1};
  {
    TileFileOut out(dir.File("out.txt"), &miner, false, true);
    out.WritePattern(2, items, 1500000000u, 3000000000ull);
    out.WritePattern(2, items, 4000000000u, 8000000000ull);
    out.Finish();
  }
  EXPECT_EQ(ReadText(dir.File("out.txt")),
            "2: 3000000000 1 (3000000000)\n2: 3000000000 1 (8000000000)\n");
}

TEST(TileFileOut, FailedWritesAreNotReportedAsFinished) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Config config;
  StatsMiner miner(&config);
  TileFileOut out("/dev/full", &miner, true, true);
  const uint32_t items[] = {1};
  out.WritePattern(1, items, 5, 5);
  EXPECT_THROW(out.Finish(), std::string);
  EXPECT_FALSE(out.IsFinished());
}

}  // namespace
