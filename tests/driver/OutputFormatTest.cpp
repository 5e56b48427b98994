/*
 * Checks that the text, CSV and JSONL outputs of the program hold the same tiles, that the format
 * picks the default file name, and that standard output can carry the tiles alone. The fixture
 * puts the demo dataset and a Python script into a working directory and Tiles runs the program
 * there. Formats are compared with each other by the script, while the standard output tests
 * compare bytes with a file written by a separate run, so they rely on equal settings giving equal
 * output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"

namespace {

namespace fs = std::filesystem;

using testcommon::ReadText;
using testcommon::RunResult;

// A fixed path, so that SetUp can test for it; where it is absent the tests of the fixture are
// skipped, not failed.
const char* const kPython = "/usr/bin/python3";

// Reads the pattern file, the CSV and the JSONL file the way a user's script would, and
// prints what differs; exits 0 only when all three hold the same tiles in the same order.
const char* const kCompareScript = R"(
import csv, json, sys
txt, csv_path, jsonl_path = sys.argv[1:4]
lines = open(txt).read().split('\n')
start = lines.index(' -: patterns') + 1
from_txt = []
for line in lines[start:]:
    if not line:
        continue
    length, rest = line.split(': ', 1)
    items, area = rest.rsplit(' (', 1)
    from_txt.append((int(length), [int(i) for i in items.split()], int(area.rstrip(')'))))
with open(csv_path, newline='') as f:
    rows = list(csv.DictReader(f))
    f.seek(0)
    header = f.readline().rstrip('\r\n')
if header != 'length,support,area,items':
    sys.exit('csv header: ' + header)
from_csv = [(int(r['length']), [int(i) for i in r['items'].split(' ')], int(r['area']),
             int(r['support'])) for r in rows]
objects = [json.loads(line) for line in open(jsonl_path)]
from_jsonl = [(o['length'], o['items'], o['area'], o['support']) for o in objects]
if any(list(o.keys()) != ['items', 'length', 'support', 'area'] for o in objects):
    sys.exit('jsonl keys: %s' % list(objects[0].keys()))
for name, tiles in (('csv', from_csv), ('jsonl', from_jsonl)):
    if [t[:3] for t in tiles] != from_txt:
        sys.exit(name + ' differs from the pattern file')
    for length, items, area, support in tiles:
        if len(items) != length or support * length != area:
            sys.exit('%s: inconsistent tile %s' % (name, (length, items, area, support)))
if not from_txt:
    sys.exit('no tiles')
print(len(from_txt))
)";

class OutputFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once and the test body is not run, so nothing below is
    // needed in that case.
    if (!fs::exists(kPython)) GTEST_SKIP() << "no python3";
    work.Link(testpaths::SourceDir() + "/examples/demo.dat", "demo.dat");
    work.Write("compare.py", kCompareScript);
  }
  RunResult Tiles(const std::vector<std::string>& args) {
    return testcommon::RunProgram(testpaths::TilesBinary(), args, work.Path());
  }
  testcommon::TempDir work;
};

TEST_F(OutputFormats, CsvAndJsonlHoldThePatternFilesTiles) {
  const std::vector<std::vector<std::string>> settings = {
      {"--min-area", "24"},
      {"--min-area", "20", "--top-k", "5", "--no-translate"},
      {"--min-area", "10", "--min-length", "2", "--max-length", "3"},
  };
  for (const std::vector<std::string>& s : settings) {
    // The minimum area and the number of words keep the files of the three settings apart: "24-2",
    // "20-5" and "10-6".
    const std::string name = s[1] + "-" + std::to_string(s.size());
    for (const char* format : {"txt", "csv", "jsonl"}) {
      // A copy, because the format and output options are added per format and `s` serves all
      // three.
      std::vector<std::string> args = s;
      args.insert(args.end(), {"-q", "--format", format, "-o", name + "." + format, "demo.dat"});
      const RunResult r = Tiles(args);
      ASSERT_EQ(r.status, 0) << format << "\n" << r.out << r.err;
    }
    // The pattern file has no support column, so the script checks support in the other two by
    // length times support equals area: 3 items with area 33 need support 11.
    const RunResult compared = testcommon::RunProgram(
        kPython, {"compare.py", name + ".txt", name + ".csv", name + ".jsonl"}, work.Path());
    EXPECT_EQ(compared.status, 0) << name << ": " << compared.out << compared.err;
  }
}

TEST_F(OutputFormats, FormatNamesTheDefaultFileAndWorksFromAConfiguration) {
  work.Write("csv.conf", "dbname = demo.dat\nminarea = 24\nformat = csv\n");
  // A single argument naming a configuration takes the configuration form. No output is set in
  // this run or the next, so the format alone decides between ".csv" and ".jsonl".
  ASSERT_EQ(Tiles({"csv.conf"}).status, 0);
  ASSERT_EQ(Tiles({"-q", "--format", "jsonl", "--min-area", "24", "demo.dat"}).status, 0);
  EXPECT_EQ(ReadText(work.File("tiles-demo-minArea24.csv")).rfind("length,support,area,items\n", 0),
            0u);
  EXPECT_EQ(ReadText(work.File("tiles-demo-minArea24.jsonl")).rfind("{\"items\":[", 0), 0u);

  work.Write("bad.conf", "dbname = demo.dat\nformat = xml\n");
  const RunResult bad = Tiles({"bad.conf"});
  EXPECT_EQ(bad.status, 1);
  // In the configuration form the message comes on standard output, and the exact match shows that
  // nothing else was printed there before it.
  EXPECT_EQ(bad.out,
            "\n!! Config - Invalid value 'xml' for setting 'format': not one of txt, csv, jsonl.\n");
}

// With "-o -" standard output carries the tiles alone; the console lines go to standard error.
TEST_F(OutputFormats, StandardOutputCarriesOnlyTheTiles) {
  for (const char* format : {"txt", "csv", "jsonl"}) {
    const std::string file = std::string("file.") + format;
    ASSERT_EQ(Tiles({"-q", "--format", format, "--min-area", "24", "-o", file, "demo.dat"}).status,
              0);
    // Run without "-q", so there are console lines that could get into the tiles if they went to
    // the wrong stream.
    const RunResult piped = Tiles({"--format", format, "--min-area", "24", "-o", "-", "demo.dat"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, ReadText(work.File(file))) << format;
    EXPECT_NE(piped.err.find(":: Tile Miner\n * Mining..."), std::string::npos) << piped.err;
    EXPECT_NE(piped.err.find(" * Peak memory"), std::string::npos) << piped.err;
  }
  // "-" must be taken as standard output, not as the name of a file to create.
  EXPECT_FALSE(fs::exists(work.File("-")));
}

TEST_F(OutputFormats, ConfigurationWithStandardOutputMovesTheConsoleLinesToo) {
  work.Write("to-file.conf", "dbname = demo.dat\nminarea = 24\noutput = file.txt\n");
  work.Write("to-stdout.conf", "dbname = demo.dat\nminarea = 24\noutput = -\n");
  const RunResult toFile = Tiles({"to-file.conf"});
  const RunResult piped = Tiles({"to-stdout.conf"});
  ASSERT_EQ(toFile.status, 0);
  ASSERT_EQ(piped.status, 0) << piped.err;
  // The time taken differs from run to run, so the comparison below takes the file run's console
  // text up to the "Time" line and the piped run's own text from there on. Only the part before
  // that line is really compared. If the piped run lacks the line, substr throws and the test
  // fails.
  EXPECT_EQ(piped.out, ReadText(work.File("file.txt")));
  // The console lines byte for byte, only on the other stream.
  EXPECT_EQ(piped.err, toFile.out.substr(0, toFile.out.find(" * Time\t\t\tTook ")) +
                           piped.err.substr(piped.err.find(" * Time\t\t\tTook ")));
  EXPECT_EQ(toFile.err, "");
}

}  // namespace
