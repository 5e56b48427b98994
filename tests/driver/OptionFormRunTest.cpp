/*
 * Runs the built program as a child process and checks its exit status, its two output streams and
 * the files it leaves behind. The fixture gives a test its own working directory with small
 * datasets, and Run starts the program there, so relative paths in the arguments name files of
 * that directory. Where two pattern files are compared, the runs write to different names or the
 * first result is removed before the second run, and the database line is cut from both because it
 * differs with the dataset's name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/GzipFile.h"
#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"

namespace {

namespace fs = std::filesystem;

using testcommon::ReadText;
using testcommon::RunResult;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs of the option form in a working directory holding `tiny.dat` and `sub/tiny.dat`:
// rows {1,2} twice, so minimum area 4 gives the one tile {1,2}.
class OptionFormRun : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so files one test writes into `work` are
  // not seen by the next.
  OptionFormRun() {
    work.Write("tiny.dat", "1 2\n1 2\n");
    work.Write("sub/tiny.dat", "1 2\n1 2\n");
    work.Write("sub/tiny.txt", "1 2\n1 2\n");
  }
  RunResult Run(const std::vector<std::string>& args) {
    return testcommon::RunProgram(testpaths::TilesBinary(), args, work.Path());
  }
  testcommon::TempDir work;
};

// `name` goes into failure messages alone; the other fields are the input and what must come of
// it.
struct StreamCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string outPart;  // "" : standard output must be empty
  std::string errPart;  // "" : standard error must be empty
};

TEST_F(OptionFormRun, StatusAndStreams) {
  const std::vector<StreamCase> cases = {
      {"help", {"--help"}, 0, "Usage: " + testpaths::TilesBinary() + " [OPTIONS] DATASET\n", ""},
      {"version", {"--version"}, 0, "tiles ", ""},
      {"bad number", {"--min-area", "abc", "tiny.dat"}, 1, "",
       "!! Invalid value 'abc' for --min-area: not a whole number.\n"},
      {"unknown option", {"--bogus", "tiny.dat"}, 1, "", "--bogus"},
      {"no dataset", {"--min-area", "4"}, 1, "", "!! No dataset given.\n"},
      {"missing dataset", {"--min-area", "4", "sub/none.dat"}, 1, "",
       "\n!! Database::ReadDatabaseFile - Unable to open 'sub/none.dat': No such file or "
       "directory.\n"},
      {"unknown dataset type", {"--min-area", "4", "sub/tiny.txt"}, 1, "",
       "Unknown database encoding of 'sub/tiny.txt'"},
      {"a bare name is looked up when it is no file", {"--min-area", "4", "absent.dat"}, 1, "",
       "\n!! Database::RetrieveDatabase - Unable to retrieve absent.dat from repository "
       "directories.\n"},
      {"a run", {"-q", "--min-area", "4", "tiny.dat"}, 0,
       "\r * Mined\t\t1 tiles of area >= 4\n", ""},
  };
  // The checks are EXPECT, not ASSERT, so a failing case does not hide the ones after it.
  for (const StreamCase& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
    // An empty part needs its own branch: find("") succeeds in any text, so Contains would pass
    // even with unwanted output on the stream.
    if (c.outPart.empty()) {
      EXPECT_EQ(r.out, "") << c.name;
    } else {
      EXPECT_TRUE(Contains(r.out, c.outPart)) << c.name << "\n" << r.out;
    }
    if (c.errPart.empty()) {
      EXPECT_EQ(r.err, "") << c.name;
    } else {
      EXPECT_TRUE(Contains(r.err, c.errPart)) << c.name << "\n" << r.err;
    }
  }
}

TEST_F(OptionFormRun, DatasetPathIsWrittenAsGivenAndTheRunIsSummed) {
  const std::string absolute = work.File("sub/tiny.dat");
  for (const std::string& path : {std::string("sub/tiny.dat"), absolute}) {
    // Both spellings of the path lead to the same result name, so a file left by the first pass
    // could pass for the second's. On the first pass there is nothing to remove, which fs::remove
    // reports by its return value, not by an error.
    fs::remove(work.File("tiles-tiny-minArea4.txt"));
    const RunResult r = Run({"-q", "--min-area", "4", path});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string patterns = ReadText(work.File("tiles-tiny-minArea4.txt"));
    // The line ends on both sides pin the whole line, so a path that was shortened or made
    // absolute would not match.
    EXPECT_TRUE(Contains(patterns, "\ndatabase: " + path + "\n")) << patterns;
    // Length 2, items 1 and 2, area 4: two items times the two rows that hold them.
    EXPECT_TRUE(Contains(patterns, "\n2: 1 2 (4)\n")) << patterns;
    for (const char* line :
         {"\n * Reading time\t\t", "\n * Mining time\t\t", "\n * Peak memory\t\t"}) {
      EXPECT_TRUE(Contains(r.out, line)) << line << "\n" << r.out;
    }
  }
}

// The pattern file without its database line, which names the dataset as given.
std::string WithoutDatabaseLine(std::string patterns) {
  const size_t at = patterns.find("\ndatabase: ");
  // The erased span starts after the line end before "database" and takes in the line's own end,
  // so the neighbouring lines stay whole: "a\ndatabase: x\nb" has at = 1 and the next line end at
  // 13, so 12 characters go and "a\nb" is left.
  if (at != std::string::npos) patterns.erase(at + 1, patterns.find('\n', at + 1) - at);
  return patterns;
}

// The writers' line every 10000 tiles belongs to the configuration forms; in the option form
// it would write over the status line.
TEST_F(OptionFormRun, WriterProgressLinesOnlyInTheConfigurationForms) {
  // Five equal rows of 14 items: every one of the 16383 item sets is a tile.
  std::string rows;
  // 14 items have 2^14 - 1 = 16383 non-empty subsets, each in all five rows, so each has an area
  // of at least 5. That passes 10000 once, enough for one progress line.
  for (int r = 0; r < 5; ++r) rows += "1 2 3 4 5 6 7 8 9 10 11 12 13 14\n";
  work.Write("full.dat", rows);
  const std::string tick = " Mining:\t\tin progress... (10k)\r";
  const RunResult configured = Run({"full.dat", "1"});
  ASSERT_EQ(configured.status, 0) << configured.err;
  EXPECT_TRUE(Contains(configured.out, tick)) << configured.out;
  for (const char* quiet : {"-q", "--no-translate"}) {
    const RunResult options = Run({quiet, "--min-area", "1", "full.dat"});
    ASSERT_EQ(options.status, 0) << options.err;
    EXPECT_TRUE(Contains(options.out, "\r * Mined\t\t16383 tiles")) << options.out;
    // The searched text stops before the count, so a progress line with another number would be
    // caught too, on either stream.
    EXPECT_FALSE(Contains(options.out + options.err, "in progress... (")) << quiet;
  }
}

// A configuration written for the configuration forms, whose dataset is found by name.
TEST_F(OptionFormRun, ConfigurationDatasetIsLookedUpByName) {
  // The dataset lies in a subdirectory alone, so opening the bare name from the working directory
  // would fail; the run succeeds only through the lookup.
  work.Write("lookup/lookup.dat", "1 2\n1 2\n");
  work.Write("my.conf", "dbname = lookup.dat\nminarea = 4\noutput = found.txt\n");
  const RunResult r = Run({"-q", "--config", "my.conf"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(ReadText(work.File("found.txt")), "\ndatabase: lookup.dat\n"));
}

TEST_F(OptionFormRun, GzipDatasetMinesToTheFileOfItsPlainSource) {
  const std::string demo = ReadText(testpaths::SourceDir() + "/examples/demo.dat");
  work.Write("demo.dat", demo);
  testcommon::WriteGzip(work.File("demo.dat.gz"), demo);
  // One name serves both datasets, since ".dat.gz" is dropped from it just as ".dat" is.
  const std::string output = work.File("tiles-demo-minArea24.txt");
  struct Form {
    const char* name;
    std::vector<std::string> plain, compressed;
  };
  const Form forms[] = {
      {"two arguments", {"demo.dat", "24"}, {"demo.dat.gz", "24"}},
      {"option form", {"-q", "--min-area", "24", "demo.dat"},
       {"-q", "--min-area", "24", "demo.dat.gz"}},
  };
  for (const Form& form : forms) {
    ASSERT_EQ(Run(form.plain).status, 0) << form.name;
    const std::string fromPlain = ReadText(output);
    // Without this the second read could return the plain run's file and the comparison would
    // prove nothing.
    fs::remove(output);
    ASSERT_EQ(Run(form.compressed).status, 0) << form.name;
    const std::string fromCompressed = ReadText(output);
    fs::remove(output);
    // 33 is 3 items times 11 rows, above the minimum of 24. Finding a known tile keeps two equal
    // but empty results from passing.
    EXPECT_NE(fromPlain.find("\n3: 10 11 12 (33)\n"), std::string::npos) << fromPlain;
    EXPECT_NE(fromCompressed.find("\ndatabase: demo.dat.gz\n"), std::string::npos);
    EXPECT_EQ(WithoutDatabaseLine(fromCompressed), WithoutDatabaseLine(fromPlain)) << form.name;
  }
}

TEST_F(OptionFormRun, ConvertWritesANativeFileThatMinesTheSameTiles) {
  work.Write("demo.dat", ReadText(testpaths::SourceDir() + "/examples/demo.dat"));
  const RunResult converted = Run({"--convert", "demo.db", "demo.dat"});
  ASSERT_EQ(converted.status, 0) << converted.out << converted.err;
  // rfind with position 0 can match at the start alone, so this tests the first line of the
  // converted file.
  EXPECT_EQ(ReadText(work.File("demo.db")).rfind("qel-db-01-1.0\n", 0), 0u);
  EXPECT_TRUE(Contains(converted.out, " * Written\t\tdemo.db\n")) << converted.out;
  // The explicit output names keep the two results apart; both datasets have the stem "demo".
  ASSERT_EQ(Run({"-q", "--min-area", "24", "-o", "from-dat.txt", "demo.dat"}).status, 0);
  ASSERT_EQ(Run({"-q", "--min-area", "24", "-o", "from-db.txt", "demo.db"}).status, 0);
  EXPECT_EQ(WithoutDatabaseLine(ReadText(work.File("from-db.txt"))),
            WithoutDatabaseLine(ReadText(work.File("from-dat.txt"))));
}

}  // namespace
