/*
 * Starts the tiles program with short command lines and checks the exit status and one complete
 * line of either output stream. The fixture fills a temporary directory and makes the native
 * dataset by running the program's own --convert, so that step has to work before any case means
 * anything. The table test then takes its cases in order in that one directory, writing my.conf
 * before each run and handing the chosen stream to HasLine. Files written by one case are not
 * cleared before the next.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"

namespace {

using testcommon::RunResult;

// Whether `text` holds `line` as one whole line, between line ends or carriage returns.
bool HasLine(const std::string& text, const std::string& line) {
  // Splits at line feeds first and at carriage returns inside each piece second, so text that a
  // progress display overwrites still counts as a line: "busy\r * Mined\n" gives "busy" and " *
  // Mined". A completely empty line gives no part at all, so it does not match even an empty
  // `line`.
  std::istringstream pieces(text);
  std::string piece;
  while (std::getline(pieces, piece)) {
    std::istringstream parts(piece);
    std::string part;
    while (std::getline(parts, part, '\r'))
      if (part == line) return true;
  }
  return false;
}

// The command lines a newcomer types first, in a working directory holding a small dataset
// as tiny.dat, sub/tiny.dat and tiny.db (rows {1,2} twice: at area 4 the one tile {1,2}).
class FirstRun : public ::testing::Test {
 protected:
  // Runs before each test. `work` is declared further down but is already built when this body
  // starts. The conversion is checked with EXPECT because the ASSERT macros return from the
  // function, which a constructor does not allow.
  FirstRun() {
    for (const char* name : {"tiny.dat", "sub/tiny.dat"}) work.Write(name, "1 2\n1 2\n");
    EXPECT_EQ(Run({"-q", "--convert", "tiny.db", "tiny.dat"}).status, 0);
  }
  // The working directory is the temporary one, so relative names in the arguments and in my.conf
  // resolve there.
  RunResult Run(const std::vector<std::string>& args) {
    return testcommon::RunProgram(testpaths::TilesBinary(), args, work.Path());
  }
  testcommon::TempDir work;
};

enum class Stream { kOut, kErr };

// One command line with its expected result. Only one stream is searched for `line`, while
// `absent` is checked against both.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string conf;  // written as my.conf when not empty
  Stream stream;
  int status;
  std::string line;     // a whole line of that stream
  std::string absent;   // text neither stream may hold, "" for none
};

TEST_F(FirstRun, EveryTrapSaysWhatToDoNext) {
  const std::string tiles = testpaths::TilesBinary();
  // The literals join into one line, since HasLine compares complete lines. It ends in a colon
  // because a suggested command follows it, which these cases do not check.
  const std::string noArea =
      "!! No minimum area given: add --min-area, --top-k or --tiling. To choose an area, list the 10 "
      "tiles of largest area first:";
  // A name beginning with "..." continues the case above it. Problems in the forms without options
  // are expected on standard output, with status 2 for a dataset that lacks its area and 1 for a
  // bad configured value. Errors in the option forms go to standard error with status 1. An
  // unknown setting is only a warning: standard error, but status 0. Cases that mine with area 4
  // find one tile, as {1,2} has length 2 in 2 rows, 2 x 2 = 4.
  const std::vector<Case> cases = {
      {"a dataset without its area", {"tiny.dat"}, "", Stream::kOut, 2,
       "'tiny.dat' is a dataset, not a configuration file. Give the minimum area after it:",
       "Missing setting"},
      {"... shown how", {"tiny.dat"}, "", Stream::kOut, 2, "  " + tiles + " tiny.dat 20000", ""},
      {"a native dataset without its area", {"tiny.db"}, "", Stream::kOut, 2,
       "  " + tiles + " --top-k 10 tiny.db", ""},
      {"the option form without a threshold", {"-q", "tiny.dat"}, "", Stream::kErr, 1, noArea,
       ""},
      {"... nor in its configuration", {"--config", "my.conf"}, "dbname = tiny.dat\n",
       Stream::kErr, 1, noArea, ""},
      {"top-k is a threshold", {"-q", "--top-k", "1", "tiny.dat"}, "", Stream::kOut, 0,
       " * Output\t\ttiles-tiny-top1-minArea2.txt", ""},
      {"so is a configured area", {"-q", "--config", "my.conf"}, "dbname = tiny.dat\nminarea = 4\n",
       Stream::kOut, 0, " * Output\t\ttiles-tiny-minArea4.txt", ""},
      {"a misspelt key", {"my.conf"}, "dbname = tiny.dat\nminaera = 4\n", Stream::kErr, 0,
       "! Unknown setting 'minaera' in my.conf is ignored; did you mean 'minarea'?", ""},
      {"... in --config", {"--config", "my.conf", "--top-k", "1"},
       "dbname = tiny.dat\nminaera = 4\n", Stream::kErr, 0,
       "! Unknown setting 'minaera' in my.conf is ignored; did you mean 'minarea'?", ""},
      {"a value outside the choices", {"--out-file-type", "bogus", "--min-area", "4", "tiny.dat"},
       "", Stream::kErr, 1,
       "!! Invalid value 'bogus' for --out-file-type: not one of txt, isc, optionally followed "
       "by -nometa, -nolength.",
       ""},
      {"... in a configuration", {"my.conf"},
       "dbname = tiny.dat\nminarea = 4\noutFileType = bogus\n", Stream::kOut, 1,
       "!! Config - Invalid value 'bogus' for setting 'outFileType': not one of txt, isc, "
       "optionally followed by -nometa, -nolength.",
       ""},
      {"a configured path", {"my.conf"}, "dbname = sub/tiny.dat\nminarea = 4\n", Stream::kOut, 0,
       " * Mined\t\t1 tiles of area >= 4", ""},
      {"a misspelt option", {"--min-aera", "4", "tiny.dat"}, "", Stream::kErr, 1,
       "!! Unknown option '--min-aera'; did you mean '--min-area'?", "not expected"},
      {"a missing dataset", {"--min-area", "4", "sub/none.dat"}, "", Stream::kErr, 1,
       "!! Database::ReadDatabaseFile - Unable to open 'sub/none.dat': No such file or "
       "directory.",
       ""},
      {"a missing configuration", {"--config", "none.conf"}, "", Stream::kErr, 1,
       "!! Unable to open the configuration file 'none.conf' (--config): No such file or "
       "directory.",
       ""},
      {"where the tiles went", {"-q", "--min-area", "4", "-o", "sub/out.txt", "sub/tiny.dat"}, "",
       Stream::kOut, 0, " * Output\t\tsub/out.txt", ""},
      {"the dataset as given", {"-q", "--min-area", "4", "sub/tiny.dat"}, "", Stream::kOut, 0,
       " * Dataset\t\tsub/tiny.dat", "\\"},
      {"its size in words", {"-q", "--min-area", "4", "tiny.db"}, "", Stream::kOut, 0,
       " * Size\t\t\t2 rows, 2 distinct items, 4 items in all, at most 2 in a row",
       "Internal datatype"},
      {"the configuration forms keep their statistics", {"tiny.dat", "4"}, "", Stream::kOut, 0,
        " * Stats:\t\t2r 2c 2i 4o                        ", " * Size"},
  };
  for (const Case& c : cases) {
    // Done for each case, so the text of the case before is not what this run reads.
    work.Write("my.conf", c.conf);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
    const std::string& stream = c.stream == Stream::kOut ? r.out : r.err;
    // Equality with a complete line, not a substring search: trailing blanks, as in the statistics
    // case, have to match too.
    EXPECT_TRUE(HasLine(stream, c.line)) << c.name << ": no line\n" << c.line << "\nin\n"
                                         << stream;
    // Searching for "" succeeds at position 0 in any string, so without this guard each case that
    // has nothing to exclude would fail.
    if (!c.absent.empty()) {
      EXPECT_EQ((r.out + r.err).find(c.absent), std::string::npos) << c.name << "\n"
                                                                   << r.out << r.err;
    }
  }
}

}  // namespace
