// What a tiling's outputs say besides the tiles: its setup line and total in the pattern
// file, and each pick's new cells in csv and jsonl.
#include <gtest/gtest.h>

#include "common/FileText.h"
#include "common/TileFixtures.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"

using namespace tilefixtures;
using testcommon::TempDir;

namespace {

TEST(TilingOutput, EveryFormatSaysWhatEachPickCovers) {
  // {0 1} in three rows covers 6 cells; then {2} covers 3 more, {0 2} only 2.
  const Rows rows = {{0, 1}, {0, 1}, {0, 1}, {0, 2}, {2}, {2}};
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"txt",
       "qel-txt-tiles\n -: setup\ndatabase: fixture\nhasSepNumRows: 0\npatternType: tiles\n"
       "minArea: 2\nminWidth: 1\ntiling: 3\n -: statistics\n"
       "numFound: 3                   \nmaxSetLength: 2         \n"
       "covered: 10                   \n -: patterns\n2: 0 1 (6)\n1: 2 (3)\n1: 0 (4)\n"},
      {"csv", "length,support,area,items,covers\n2,3,6,0 1,6\n1,3,3,2,3\n1,4,4,0,1\n"},
      {"jsonl",
       "{\"items\":[0,1],\"length\":2,\"support\":3,\"area\":6,\"covers\":6}\n"
       "{\"items\":[2],\"length\":1,\"support\":3,\"area\":3,\"covers\":3}\n"
       "{\"items\":[0],\"length\":1,\"support\":4,\"area\":4,\"covers\":1}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TempDir dir;
    auto db = MakeDatabase(rows, 3);
    Config config;
    config.Set("dbname", "fixture");
    config.Set("minarea", "2");
    config.Set("tiling", "3");
    config.Set("format", c.format);
    TileMiner miner(&config);
    miner.MinePatternsToFile(dir.Dir(), "out", db.get());
    EXPECT_EQ(testcommon::ReadText(dir.File("out")), c.expected);
  }
}

}  // namespace
