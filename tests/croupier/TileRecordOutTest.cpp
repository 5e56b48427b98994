/*
 * Checks the csv and jsonl tile writers through the interface that OpenTileOutput returns. Tiles
 * go in with WritePattern, and the target path changes only when Finish is called on a run that
 * was not interrupted. Until then an earlier file at that path must survive, and an abandoned run
 * must leave nothing beside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/FileText.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "croupier/OutputFormats.h"
#include "croupier/TileRecordOut.h"

namespace {

using testcommon::ReadText;

// The record formats write nothing of the run but its tiles.
const RunHeader kHeader;

// The arguments are length, items, support and area, with area as length times support: 2 * 15 =
// 30 and 3 * 11 = 33.
void WriteTwoTiles(TileOutput& out) {
  const uint32_t pair[] = {5, 6};
  const uint32_t triple[] = {10, 11, 12};
  out.WritePattern(2, pair, 15, 30);
  out.WritePattern(3, triple, 11, 33);
}

TEST(TileRecordOut, FormatsWriteOneLinePerTile) {
  struct Case {
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {"csv", "length,support,area,items\n2,15,30,5 6\n3,11,33,10 11 12\n"},
      {"jsonl",
       "{\"items\":[5,6],\"length\":2,\"support\":15,\"area\":30}\n"
       "{\"items\":[10,11,12],\"length\":3,\"support\":11,\"area\":33}\n"},
  };
  testcommon::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File(std::string("tiles.") + c.format);
    std::unique_ptr<TileOutput> out = OpenTileOutput(c.format, path, kHeader);
    WriteTwoTiles(*out);
    EXPECT_FALSE(std::filesystem::exists(path)) << "visible before it is complete";
    out->Finish();
    EXPECT_EQ(ReadText(path), c.expected) << c.format;
  }
}

TEST(TileRecordOut, InterruptedOrFailedRunLeavesTheTargetAsItWas) {
  testcommon::TempDir dir;
  const std::string path = dir.Write("tiles.csv", "an earlier result\n");
  {
    // Finish is called here too, but after MarkInterrupted it must not replace the target.
    std::unique_ptr<TileOutput> out = OpenTileOutput("csv", path, kHeader);
    WriteTwoTiles(*out);
    out->MarkInterrupted();
    out->Finish();
  }
  {
    // An error ends the run without Finish.
    std::unique_ptr<TileOutput> out = OpenTileOutput("jsonl", path, kHeader);
    WriteTwoTiles(*out);
  }
  EXPECT_EQ(ReadText(path), "an earlier result\n");
  // The listing also proves that neither writer left a temporary file in the folder.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tiles.csv"});
}

TEST(TileRecordOut, UnopenableTargetOrUnknownFormatThrows) {
  const std::string unopenable =
      testcommon::ThrownText([] { OpenTileOutput("csv", "/nonexistent/dir/t.csv", kHeader); });
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // reason that follows in the message is left open.
  EXPECT_EQ(unopenable.rfind(
                "TileRecordOut::TileRecordOut - Unable to open file '/nonexistent/dir/t.csv'", 0),
            0u)
      << unopenable;
  EXPECT_EQ(testcommon::ThrownText([] { OpenTileOutput("xml", "t.xml", kHeader); }),
            "OpenTileOutput - Unknown output format 'xml'.");
}

}  // namespace
