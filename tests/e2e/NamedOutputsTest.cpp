// Outputs are written where they are named: --convert never makes up another name, standard
// output has two names, and a name in a header line cannot add lines of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/RunProgram.h"
#include "common/TestPaths.h"
#include "e2e/RunDir.h"

namespace {

using e2etest::RunDir;
using testcommon::ReadText;

// Each test works on its own copy of the example dataset. dir.Run returns the status and leaves
// the text in dir.console, while RunSplit keeps the two streams apart, which is needed as soon as
// standard output carries the result itself.
class NamedOutputs : public testing::Test {
 protected:
  void SetUp() override {
    dir.Write("demo.dat", ReadText(testpaths::SourceDir() + "/examples/demo.dat"));
  }
  testcommon::RunResult RunSplit(const std::vector<std::string>& args) {
    return testcommon::RunProgram(testpaths::TilesBinary(), args, dir.Path(),
                                  testcommon::Capture::kSeparate);
  }
  RunDir dir;
};

TEST_F(NamedOutputs, ConvertRefusesNamesItWouldChange) {
  // Writing a file below it makes folder.db a directory whose name still ends in .db, so the
  // second case passes the extension rule and fails only for being a folder.
  dir.Write("folder.db/keep", "");
  struct Case {
    const char* target;
    const char* line;
  };
  const Case cases[] = {
      {"out.txt", "!! --convert writes a native database file: give it a name ending in .db"},
      {"folder.db", "!! 'folder.db' is a folder: give --convert a file name ending in .db."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dir.Run({"--convert", c.target, "demo.dat"}), 1) << c.target;
    EXPECT_NE(dir.console.find(c.line), std::string::npos) << dir.console;
    // Also shows that no file such as out.txt.db was made in place of the refused name.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"demo.dat", "folder.db"})) << c.target;
  }
}

// The native file goes to standard output whole, and the console lines step aside.
TEST_F(NamedOutputs, ConvertToStandardOutputWritesTheFileThere) {
  // The conversion to an ordinary file comes first, as its bytes are the reference for both runs
  // below.
  ASSERT_EQ(dir.Run({"--convert", "demo.db", "demo.dat"}), 0) << dir.console;
  for (const char* name : {"-", "/dev/stdout"}) {
    const testcommon::RunResult run = RunSplit({"--convert", name, "demo.dat"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadText(dir.File("demo.db"))) << name;
    EXPECT_NE(run.err.find(" * Written"), std::string::npos) << run.err;
  }
  // Neither spelling of standard output may leave a file behind, for instance one named "-".
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"demo.dat", "demo.db"}));
}

// /dev/stdout is standard output, as "-" is: the tiles alone reach it.
TEST_F(NamedOutputs, DevStdoutIsStandardOutput) {
  const testcommon::RunResult dash = RunSplit({"--min-area", "24", "-o", "-", "demo.dat"});
  const testcommon::RunResult named =
      RunSplit({"--min-area", "24", "-o", "/dev/stdout", "demo.dat"});
  ASSERT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_NE(dash.out.find("numFound: 13 "), std::string::npos) << dash.out;
  EXPECT_EQ(named.out.find(":: Tile Miner"), std::string::npos) << named.out;
  // Compares from the patterns marker to the end and leaves the header out. If a marker were
  // missing, find would give npos and substr would throw.
  EXPECT_EQ(named.out.substr(named.out.find(" -: patterns")),
            dash.out.substr(dash.out.find(" -: patterns")));
}

TEST_F(NamedOutputs, HeaderLinesEscapeControlCharactersAndWriteLargestValues) {
  // The file name holds a real line feed, while the header is expected to show a backslash and an
  // n. The search text includes the header line that follows, so a name split over two lines would
  // not match.
  dir.Write("two\nlines.dat", ReadText(dir.File("demo.dat")));
  ASSERT_EQ(dir.Run({"--min-area", "-1", "-o", "out.txt", "two\nlines.dat"}), 0) << dir.console;
  const std::string text = ReadText(dir.File("out.txt"));
  EXPECT_NE(text.find("\ndatabase: two\\nlines.dat\nhasSepNumRows: 0\n"), std::string::npos)
      << text;
  // The -1 from the command line is written as the largest unsigned 32-bit value, 2^32 - 1.
  EXPECT_NE(text.find("\nminArea: 4294967295\n"), std::string::npos) << text;
}

}  // namespace
