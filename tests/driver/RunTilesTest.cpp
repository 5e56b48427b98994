#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"

namespace {

namespace fs = std::filesystem;

using testcommon::RunResult;

// Each test runs the program in a fresh working directory.
class RunTilesTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& content) { work.Write(name, content); }

  RunResult Run(const std::vector<std::string>& args) {
    return testcommon::RunProgram(testpaths::TilesBinary(), args, work.Path());
  }

  static std::string Usage() {
    const std::string p = testpaths::TilesBinary();
    return "Usage:\n"
           " 1. " + p + "\n   - uses `tiles.conf' file. See tiles.template.conf.\n"
           " 2. " + p + " config.conf\n   - uses `config.conf' as config file.\n"
           " 3. " + p + " dataset[.dat|.db] <min_area (int)>\n";
  }

  testcommon::TempDir work;
};

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string tilesConf;  // empty: no tiles.conf in the working directory
  std::string expectedOut;
  int expectedStatus;
};

TEST_F(RunTilesTest, UsageAndReportedErrors) {
  const std::string usage = Usage();
  // A readable tiles.conf naming a dataset that is not there: any fall-back to it would
  // show up as its retrieval error instead of the expected output.
  const std::string decoy = "dbname = decoy\n";
  const std::string missingDbname = "\n!! Config - Missing setting 'dbname'\n";
  const std::vector<Case> cases = {
      {"no arguments, no tiles.conf", {}, "", usage, 2},
      {"three arguments", {"a", "b", "c"}, decoy, usage, 2},
      {"four arguments", {"a", "b", "c", "d"}, decoy, usage, 2},
      {"one argument naming a missing file", {"absent.conf"}, decoy, usage, 2},
      {"tiles.conf without dbname", {}, "minarea = 10\n", missingDbname, 1},
      {"named file without dbname", {"tiles.conf"}, "# only a comment\n", missingDbname, 1},
      {"dbname after the end marker", {}, "EndConfig\ndbname = x\n", missingDbname, 1},
      {"missing dataset from tiles.conf", {}, decoy,
       "\n!! Database::RetrieveDatabase - Unable to retrieve decoy from repository "
       "directories.\n",
       1},
      {"missing dataset from the command line", {"nosuch.dat", "10"}, "",
       "\n!! Database::RetrieveDatabase - Unable to retrieve nosuch.dat from repository "
       "directories.\n",
       1},
      // Settings are checked before the database is looked for.
      {"minimum area not a number", {"nosuch.dat", "abc"}, "",
       "\n!! Config - Invalid value 'abc' for setting 'minarea': not a whole number.\n", 1},
      {"minimum area with letters", {"nosuch.dat", "1OO"}, "",
       "\n!! Config - Invalid value '1OO' for setting 'minarea': not a whole number.\n", 1},
      {"minimum area with a trailing letter", {"nosuch.dat", "20000x"}, "",
       "\n!! Config - Invalid value '20000x' for setting 'minarea': not a whole number.\n", 1},
      {"minimum area beyond 32 bits", {"nosuch.dat", "4294967296"}, "",
       "\n!! Config - Invalid value '4294967296' for setting 'minarea': out of range (-1 to "
       "4294967295).\n",
       1},
      {"configured top-k not a number", {}, "dbname = decoy\ntopk = 10 tiles\n",
       "\n!! Config - Invalid value '10 tiles' for setting 'topk': not a whole number.\n", 1},
      {"dataset given as a path", {"sub/nosuch.dat", "10"}, "",
       "\n!! Database::ReadDatabaseFile - Unable to open 'sub/nosuch.dat': No such file or "
       "directory.\n",
       1},
  };
  for (const Case& c : cases) {
    fs::remove(work.File("tiles.conf"));
    if (!c.tilesConf.empty()) Write("tiles.conf", c.tilesConf);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.out, c.expectedOut) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.status, c.expectedStatus) << c.name;
  }
}

// A configuration that exists but cannot be read is a usage problem: the directory case
// runs with any rights.
TEST_F(RunTilesTest, UnreadableConfigurationGivesUsage) {
  fs::create_directory(work.File("tiles.conf"));
  fs::create_directory(work.File("folder.conf"));
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               std::vector<std::string>{"folder.conf"}}) {
    const RunResult r = Run(args);
    EXPECT_EQ(r.out, Usage()) << args.size();
    EXPECT_EQ(r.status, 2) << args.size();
  }
}

TEST_F(RunTilesTest, ConfigurationWithoutReadRightsGivesUsage) {
  Write("tiles.conf", "dbname = x\n");
  fs::permissions(work.File("tiles.conf"), fs::perms::none);
  if (access(work.File("tiles.conf").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "running with rights that read any file";
  }
  const RunResult r = Run({});
  EXPECT_EQ(r.out, Usage());
  EXPECT_EQ(r.status, 2);
}

// True when `out` ends with `mined` and then the time line, seconds with three decimals.
bool EndsWithResultLines(const std::string& out, const std::string& mined) {
  const std::string timePrefix = " * Time\t\t\tTook ";
  const std::string timeSuffix = " seconds.\n";
  const size_t start = out.rfind(mined + timePrefix);
  if (start == std::string::npos) return false;
  const std::string rest = out.substr(start + mined.size() + timePrefix.size());
  if (rest.size() <= timeSuffix.size() ||
      rest.compare(rest.size() - timeSuffix.size(), timeSuffix.size(), timeSuffix) != 0) {
    return false;
  }
  const std::string seconds = rest.substr(0, rest.size() - timeSuffix.size());
  const size_t dot = seconds.find('.');
  if (dot == std::string::npos || dot == 0 || seconds.size() - dot - 1 != 3) return false;
  return seconds.find_first_not_of("0123456789", 0) == dot &&
         seconds.find_first_not_of("0123456789", dot + 1) == std::string::npos;
}

// The console lines of a run that mines: the count and the minimum area come from the
// miner, the time is whatever it took.
TEST_F(RunTilesTest, NormalRunReportsTilesAndExitsZero) {
  // Rows {1,2} twice: with minimum area 4 only the tile {1,2} (support 2, length 2) counts.
  Write("tiny.dat", "1 2\n1 2\n");
  struct RunCase {
    const char* name;
    std::vector<std::string> args;
    std::string tilesConf;
    std::string outputFile;
  };
  const std::vector<RunCase> cases = {
      {"command line form", {"tiny.dat", "4"}, "", "tiles-tiny-minArea4.txt"},
      {"configured output name", {}, "dbname = tiny.dat\nminarea = 4\noutput = mine.txt\n",
       "mine.txt"},
  };
  for (const RunCase& c : cases) {
    for (const std::string& name : work.Entries()) {
      if (name != "tiny.dat") fs::remove(work.File(name));
    }
    if (!c.tilesConf.empty()) Write("tiles.conf", c.tilesConf);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
    EXPECT_EQ(r.err, "") << c.name;
    // The database reader's own lines come first.
    EXPECT_NE(r.out.find("\n:: Tile Miner\n * Mining..."), std::string::npos) << c.name << "\n"
                                                                             << r.out;
    EXPECT_TRUE(EndsWithResultLines(r.out, "\r * Mined\t\t1 tiles of area >= 4\n"))
        << c.name << "\n" << r.out;
    // The pattern file under the expected name, and no other file.
    std::vector<std::string> written;
    for (const std::string& name : work.Entries()) {
      if (name != "tiny.dat" && name != "tiles.conf") written.push_back(name);
    }
    EXPECT_EQ(written, std::vector<std::string>{c.outputFile}) << c.name;
  }
}

}  // namespace
