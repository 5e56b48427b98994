/*
 * Checks the pattern files that TileFileOut writes, byte for byte where it matters. Some tests
 * mine a small database through TileMiner, others drive the writer directly with a header from
 * TilesHeader, calling WritePattern or WriteLines, then MarkInterrupted if the run was cut short,
 * then Finish. The statistics stand before the patterns but are known only at the end, so the
 * writer leaves padded room for them and fills it in Finish. Until then the target file must keep
 * its earlier content.
 */
#include "croupier/TileFileOut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "common/TileFixtures.h"
#include "common/FileText.h"
#include "common/FaultTargets.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "support/Verbosity.h"

using namespace tilefixtures;
using testcommon::ReadLines;
using testcommon::ReadText;
using testcommon::TempDir;

namespace {

// The head a miner with the default settings gives its writers, with the longest tile found.
RunHeader TilesHeader(uint32_t longest = 0) {
  // No mining happens here, so the longest length, which a run would have found, is set by hand.
  Config config;
  RunHeader header = TileMiner(&config).GetRunHeader();
  header.maxLengthFound = longest;
  return header;
}

struct FileCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> settings;
  Rows rows;
  const char* expected;
};

// GoogleTest finds this by its name and shows the case's name in messages instead of the bytes of
// the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class WholeFile : public testing::TestWithParam<FileCase> {};

TEST_P(WholeFile, Bytes) {
  const FileCase& c = GetParam();
  // The alphabet size of 3 limits the rows of the cases to the items 0, 1 and 2.
  auto db = MakeDatabase(c.rows, 3, "small");
  Config config;
  config.Set("dbname", "small.dat");
  for (const auto& [key, value] : c.settings) config.Set(key, value);
  TempDir dir;
  TileMiner miner(&config);
  ASSERT_TRUE(miner.MinePatternsToFile(dir.Dir(), "out.txt", db.get()));
  EXPECT_EQ(ReadText(dir.File("out.txt")), c.expected);
}

// The row 0, 1, 2 gives one tile of 3 items in 1 row, area 3, listed in search order. With the
// second row 0, 1 and both length limits at 2, the pairs 0 2 and 1 2 have area 2, while 0 1 lies
// in both rows and has 4. The maxWidth and topk lines appear only when those limits are set. A run
// that finds nothing still writes its whole head, and a minarea of -1 wraps to 4294967295.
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
     "minArea: 4294967295\nminWidth: 1\n -: statistics\nnumFound: 0                   \n"
     "maxSetLength: 0         \n -: patterns\n"},
    {"NoMeta", {{"minarea", "2"}, {"outFileType", "txt-nometa"}}, {{0, 1}, {0}},
     "1: 0 (2)\n2: 0 1 (2)\n"},
};

// GoogleTest allows only letters, digits and underscores in these names, so the case names have no
// spaces.
INSTANTIATE_TEST_SUITE_P(Cases, WholeFile, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TileFileOut, StatisticsOverwriteTheirPlaceholders) {
  const RunHeader header = TilesHeader(7);
  TempDir dir;
  const uint32_t items[] = {4, 2};
  testing::internal::CaptureStdout();
  {
    VerbosityGuard level(2);
    TileFileOut out(dir.File("out.txt"), header, true, true);
    // 12345 tiles pass the 10k progress mark once and give a count of several digits to fit into
    // the padded room.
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

// Lines handed over in batches, as the threads and tiles-mpi give them, show the progress
// lines and make the file that patterns written one at a time do: a batch passing one mark
// or several, or ending on one, skips none.
TEST(TileFileOut, BatchesOfLinesShowEveryProgressMark) {
  const RunHeader header = TilesHeader(2);
  TempDir dir;
  const uint32_t items[] = {4, 2};
  const std::string line = "2: 4 2 (2)\n";
  // The running total goes 7, 3006, 13006, 38009, 38010, 45000, 54999, 55000, 88000, 92000. The
  // batch of 25003 passes both 20000 and 30000, and that of 33000 passes 60000, 70000 and 80000.
  const uint64_t batches[] = {7, 2999, 10000, 25003, 1, 6990, 9999, 1, 33000, 4000};
  uint64_t total = 0;
  for (uint64_t count : batches) total += count;
  // Both ways write the same path, so the file is read back before the next run replaces it. The
  // inner block ends the writer and the verbosity level before the captured output is taken.
  auto write = [&](bool batched) {
    testing::internal::CaptureStdout();
    {
      VerbosityGuard level(2);
      TileFileOut out(dir.File("out.txt"), header, true, true);
      if (batched) {
        for (uint64_t count : batches) {
          std::string text;
          for (uint64_t i = 0; i < count; ++i) text += line;
          out.WriteLines(text, count);
        }
      } else {
        for (uint64_t i = 0; i < total; ++i) out.WritePattern(2, items, 1, 2);
      }
      out.Finish();
    }
    return std::make_pair(testing::internal::GetCapturedStdout(), ReadText(dir.File("out.txt")));
  };
  const auto [oneByOne, oneByOneFile] = write(false);
  // A progress line ends in a carriage return, so 92000 tiles give 9 of them. Without this check
  // two silent runs would also compare equal.
  ASSERT_EQ(std::count(oneByOne.begin(), oneByOne.end(), '\r'), 9) << oneByOne;
  const auto [batched, batchedFile] = write(true);
  EXPECT_EQ(batched, oneByOne);
  EXPECT_EQ(batchedFile, oneByOneFile);
}

TEST(TileFileOut, UnfinishedFileLeavesTheTargetAsItWas) {
  const RunHeader header = TilesHeader();
  TempDir dir;
  const std::string path = dir.Write("out.txt", "an earlier result\n");
  const uint32_t items[] = {1};
  // With or without meta lines, a writer destroyed before Finish must drop what it wrote.
  for (bool writeMeta : {true, false}) {
    {
      TileFileOut out(path, header, writeMeta, true);
      out.WritePattern(1, items, 5, 5);
    }
    EXPECT_EQ(ReadText(path), "an earlier result\n") << writeMeta;
    // The directory listing shows that no working file is left beside the target.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"}) << writeMeta;
  }
}

struct InterruptedCase {
  const char* name;
  int tiles;
  const char* numFoundLine;
};

// The mark fits the padded line for short counts; a longer line moves the rest of the file.
TEST(TileFileOut, InterruptedFileMarksItsCount) {
  // The room for the count is 20 characters. "12 (interrupted)" has 16 and gets 4 spaces, "123456
  // (interrupted)" fills it exactly, and one more digit makes 21, so what follows has to move.
  const InterruptedCase cases[] = {
      {"padded", 12, "numFound: 12 (interrupted)    "},
      {"exactly the width", 123456, "numFound: 123456 (interrupted)"},
      {"longer than the placeholder", 1234567, "numFound: 1234567 (interrupted)"},
  };
  for (const InterruptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunHeader header = TilesHeader(2);
    TempDir dir;
    const uint32_t items[] = {4, 2};
    {
      // Level 0 keeps the progress lines of the long cases off the console.
      VerbosityGuard quiet(0);
      TileFileOut out(dir.File("out.txt"), header, true, true);
      for (int i = 0; i < c.tiles; ++i) out.WritePattern(2, items, 1, 2);
      out.MarkInterrupted();
      out.Finish();
    }
    const std::vector<std::string> lines = ReadLines(dir.File("out.txt"));
    ASSERT_EQ(lines.size(), 11u + c.tiles);
    EXPECT_EQ(lines[7], " -: statistics");
    // The lines after the count are checked too, because they are the ones a longer count could
    // overwrite or shift wrongly.
    EXPECT_EQ(lines[8], c.numFoundLine);
    EXPECT_EQ(lines[9], "maxSetLength: 2         ");
    EXPECT_EQ(lines[10], " -: patterns");
    EXPECT_EQ(lines[11], "2: 4 2 (2)");
    EXPECT_EQ(lines.back(), "2: 4 2 (2)");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
  }
}

TEST(TileFileOut, InterruptedFileWithoutMetaDataLeavesTheTargetAsItWas) {
  const RunHeader header = TilesHeader();
  TempDir dir;
  const std::string path = dir.Write("out.txt", "an earlier result\n");
  const uint32_t items[] = {1};
  // Without meta lines there is no count that could carry the mark, so a partial file could not be
  // told from a whole one.
  TileFileOut out(path, header, false, true);
  out.WritePattern(1, items, 5, 5);
  out.MarkInterrupted();
  // The writer is still alive during the checks below, so Finish itself has to drop the file, not
  // the destructor.
  out.Finish();
  EXPECT_EQ(ReadText(path), "an earlier result\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
}

TEST(TileFileOut, LargeAreasAreWrittenUnsigned) {
  const RunHeader header = TilesHeader();
  TempDir dir;
  const uint32_t items[] = {3000000000u, 1};
  {
    TileFileOut out(dir.File("out.txt"), header, false, true);
    // An area of 3000000000 is above the signed 32-bit range, and the 8000000000 below is above
    // the unsigned one, so the area has to stay 64 bits wide up to the text.
    out.WritePattern(2, items, 1500000000u, 3000000000ull);
    out.WritePattern(2, items, 4000000000u, 8000000000ull);
    out.Finish();
  }
  EXPECT_EQ(ReadText(dir.File("out.txt")),
            "2: 3000000000 1 (3000000000)\n2: 3000000000 1 (8000000000)\n");
}

// A full device is found out when the file is opened, before any tile is mined for it
// (a failure later in the run is WriterStops' case).
TEST(TileFileOut, FullDeviceIsRefusedWhenOpened) {
  TempDir dir;
  const std::string full = dir.File("full");
  // Where the device cannot be made the test is skipped, since an ordinary file would not refuse
  // the write.
  if (!testcommon::MakeFullDevice(full)) GTEST_SKIP() << "no device node can be made here";
  const RunHeader header = TilesHeader();
  // The constructor itself must throw, and what it throws is a std::string, not a std::exception.
  EXPECT_THROW(TileFileOut(full, header, true, true), std::string);
}

}  // namespace
