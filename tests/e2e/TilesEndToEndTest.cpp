/*
 * Runs the tiles program in a fresh directory per test and judges it by exit status, console text
 * and the file it leaves. The golden tests share RunGoldenCase, which links a dataset, writes
 * run.conf and mines into result.txt. Golden compares that file byte for byte with a stored one
 * under several search variants, while GoldenFormats reduces every output format to the same text
 * records, so that tiles, numbers and order can be compared across formats. Tests on the shared
 * datasets skip themselves when those files are absent; the example and the error cases use the
 * demo data of the source tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "RunDir.h"
#include "common/EngineNames.h"
#include "common/FileText.h"
#include "common/TestPaths.h"
#include "common/TextDiff.h"
#include "croupier/OutputFormats.h"

namespace fs = std::filesystem;

namespace {

using e2etest::RunDir;
using testcommon::FirstDifference;
using testcommon::Lines;
using testcommon::ReadText;

// With `golden` left empty only the dataset is looked for.
bool HaveShared(const std::string& dataset, const std::string& golden = "") {
  return fs::exists(testpaths::SharedDataset(dataset)) &&
         (golden.empty() || fs::exists(testpaths::SharedGolden(golden)));
}

// The run gets no arguments, so it depends on the tiles.conf copied into its working directory.
TEST(TilesEndToEnd, MinesTheExample) {
  RunDir dir;
  const std::string examples = testpaths::SourceDir() + "/examples/";
  dir.Link(examples + "demo.dat", "demo.dat");
  fs::copy_file(examples + "tiles.conf", dir.File("tiles.conf"));
  ASSERT_EQ(dir.Run({}), 0) << dir.console;
  // The match stops after "Took " because the time differs from run to run. The carriage return
  // makes the Mined line overwrite "Mining..." on a terminal.
  EXPECT_NE(dir.console.find(":: Tile Miner\n * Mining...\r * Mined\t\t13 tiles of area >= 24\n"
                             " * Time\t\t\tTook "),
            std::string::npos)
      << dir.console;
  const std::vector<std::string> lines = Lines(ReadText(dir.File("tiles-demo.txt")));
  // The whole file is compared, so the order of the tiles and the blanks after numFound and
  // maxSetLength count too. The number in brackets is the area, length times support: "2: 5 6
  // (30)" is a tile of 2 items with support 15.
  const std::vector<std::string> expected = {
      "qel-txt-tiles", " -: setup", "database: demo.dat", "hasSepNumRows: 0",
      "patternType: tiles", "minArea: 24", "minWidth: 1", " -: statistics",
      "numFound: 13                  ", "maxSetLength: 4         ", " -: patterns",
      "2: 5 6 (30)", "3: 5 6 7 (27)", "3: 2 8 9 (30)", "3: 2 3 4 (24)", "4: 1 2 3 4 (24)",
      "2: 10 11 (26)", "3: 10 11 12 (33)", "4: 10 11 12 13 (32)", "3: 10 11 13 (27)",
      "2: 11 12 (24)", "3: 11 12 13 (27)", "2: 10 12 (24)", "3: 10 12 13 (27)"};
  EXPECT_EQ(lines, expected);
}

// One stored result and how to mine it again. `settings` holds run.conf lines without a final
// newline, which RunGoldenCase adds.
struct GoldenCase {
  const char* golden;
  const char* dataset;
  const char* settings;
  bool referenceToo;  // false where the reference engine takes minutes
};

// The parameter of one Golden test: a case paired with the engine and thread count that mine it.
struct GoldenRun {
  GoldenCase c;
  SearchVariant variant;
};

// Named in test listings by its files rather than dumped as raw bytes.
void PrintTo(const GoldenRun& run, std::ostream* os) {
  *os << run.c.golden << " from " << run.c.dataset << " by " << run.variant.name;
}

// Mines the case's dataset in `dir` with its settings and `more`, into result.txt.
int RunGoldenCase(RunDir& dir, const GoldenCase& c, const std::string& more) {
  dir.Link(testpaths::SharedDataset(c.dataset), c.dataset);
  // `more` lands on a line of its own after the settings and needs no final newline either. The
  // dataset goes by its bare name because the program runs inside `dir`, where the link is.
  dir.Write("run.conf", std::string("dbname = ") + c.dataset + "\n" + c.settings + "\n" + more +
                            "\noutput = result.txt\n");
  // The status is handed back rather than asserted here, so that the calling test can stop itself
  // with ASSERT_EQ.
  return dir.Run({"run.conf"});
}

// A test's name: the golden file's name without its extension and dashes, then `what`.
std::string GoldenTestName(const GoldenCase& c, const std::string& what) {
  // GoogleTest takes only letters, digits and underscores in a parameter name, so the dashes and
  // the dot must go: "mushroom-18000-len2to4.txt" with "csv" becomes "mushroom18000len2to4_csv".
  // Names must also be unique, so two golden files may not differ by dashes or extension alone.
  std::string name = c.golden;
  name = name.substr(0, name.find('.'));
  std::erase(name, '-');
  return name + "_" + what;
}

class Golden : public testing::TestWithParam<GoldenRun> {};

// The engine and thread lines go in as `more`; whatever the variant, the result must equal the one
// golden file, header lines included.
TEST_P(Golden, SameBytes) {
  const auto& [c, variant] = GetParam();
  if (!HaveShared(c.dataset, c.golden)) GTEST_SKIP() << "shared files absent";
  RunDir dir;
  const std::string engine = std::string("engine = ") + variant.engine;
  ASSERT_EQ(RunGoldenCase(dir, c, engine + "\nthreads = " + variant.threads), 0) << dir.console;
  // FirstDifference is expected to give an empty text for equal files; otherwise its text shows up
  // in the failure message.
  EXPECT_EQ(FirstDifference(ReadText(testpaths::SharedGolden(c.golden)),
                            ReadText(dir.File("result.txt"))),
            "")
      << "differs from " << c.golden;
}

// The entries are plain literals, so the table is initialised before any start-up code that calls
// GoldenRuns or FormatRuns could read it. A new entry adds tests to both suites.
const GoldenCase kGoldenCases[] = {
    {"mushroom-22000-raw.txt", "mushroom.dat", "minarea = 22000\ntranslate = no", true},
    {"mushroom-top20.txt", "mushroom.dat", "minarea = 2\ntopk = 20\ntranslate = yes", true},
    {"mushroom-18000-len2to4.txt", "mushroom.dat",
     "minarea = 18000\nminTileLength = 2\nmaxTileLength = 4\ntranslate = yes", true},
    {"t10-1500.txt", "T10I4D100K.dat", "minarea = 1500\ntranslate = yes", true},
    {"retail-8000-len2.txt", "retail.dat", "minarea = 8000\nminTileLength = 2\ntranslate = no",
     true},
    {"chess-28000.txt", "chess.dat", "minarea = 28000\ntranslate = yes", false},
    {"chess-top10-raw.txt", "chess.dat", "minarea = 2\ntopk = 10\ntranslate = no", false},
};

// Crosses the cases with the search variants. The five cases marked true run under every variant,
// the two chess cases under all but the reference ones.
std::vector<GoldenRun> GoldenRuns() {
  std::vector<GoldenRun> runs;
  for (const GoldenCase& c : kGoldenCases)
    for (const SearchVariant& variant : SearchVariants())
      if (c.referenceToo || !variant.IsReference()) runs.push_back({c, variant});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Shared, Golden, testing::ValuesIn(GoldenRuns()),
                         [](const auto& info) {
                           return GoldenTestName(info.param.c, info.param.variant.name);
                         });

// A tile as every format can give it: "items|length|support|area".
using TileRecords = std::vector<std::string>;

// One string per tile lets whole lists be compared and printed directly: Record("5 6", 2, 15, 30)
// gives "5 6|2|15|30".
std::string Record(const std::string& items, uint64_t length, uint64_t support, uint64_t area) {
  return items + "|" + std::to_string(length) + "|" + std::to_string(support) + "|" +
         std::to_string(area);
}

// The tile lines of a pattern file, "length: items (area)"; the support is area / length.
TileRecords PatternFileTiles(const std::string& text) {
  TileRecords tiles;
  bool inPatterns = false;
  for (const std::string& line : Lines(text)) {
    // Header lines also contain ": ", so nothing is parsed before the marker line. A text without
    // the marker yields no tiles.
    if (!inPatterns) {
      inPatterns = line == " -: patterns";
      continue;
    }
    // In "2: 5 6 (30)" `colon` is 1 and `open` is 6, so the items are the 3 characters from
    // position 3, "5 6". The area is read from position 8, where stoull stops at the closing
    // bracket, and 30 / 2 gives the support 15.
    const size_t colon = line.find(": "), open = line.rfind(" (");
    const uint64_t length = std::stoull(line.substr(0, colon));
    const uint64_t area = std::stoull(line.substr(open + 2));
    tiles.push_back(Record(line.substr(colon + 2, open - colon - 2), length, area / length, area));
  }
  return tiles;
}

// Splits at the first three commas and takes the rest of the line as the items. No quoting is
// undone, so this reader suits numeric items only.
TileRecords CsvTiles(const std::string& text) {
  TileRecords tiles;
  std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines.front(), "length,support,area,items");
  for (size_t i = 1; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string length, support, area, items;
    std::getline(in, length, ',');
    std::getline(in, support, ',');
    std::getline(in, area, ',');
    std::getline(in, items);
    tiles.push_back(Record(items, std::stoull(length), std::stoull(support), std::stoull(area)));
  }
  return tiles;
}

TileRecords JsonlTiles(const std::string& text) {
  // The pattern fixes the order of the keys and allows no blanks between them. It is static so
  // that the regex is built once.
  static const std::regex object(
      R"(\{"items":\[([0-9,]*)\],"length":([0-9]+),"support":([0-9]+),"area":([0-9]+)\})");
  TileRecords tiles;
  for (const std::string& line : Lines(text)) {
    std::smatch m;
    // A line that does not match fails the test but is skipped, so the remaining tiles are still
    // read and compared.
    if (!std::regex_match(line, m, object)) {
      ADD_FAILURE() << "not a tile object: " << line;
      continue;
    }
    std::string items = m[1];
    // The records separate items by blanks, as the pattern file does: "5,6" becomes "5 6".
    std::replace(items.begin(), items.end(), ',', ' ');
    tiles.push_back(Record(items, std::stoull(m[2]), std::stoull(m[3]), std::stoull(m[4])));
  }
  return tiles;
}

// How a test reads each registered format back; a new format needs its reader here.
TileRecords TilesOf(const std::string& format, const std::string& text) {
  if (format == "txt") return PatternFileTiles(text);
  if (format == "csv") return CsvTiles(text);
  if (format == "jsonl") return JsonlTiles(text);
  // An unknown format fails here by name; the empty list returned then also differs from the
  // non-empty expected one.
  ADD_FAILURE() << "no reader for the format " << format;
  return {};
}

// The parameter of one GoldenFormats test. It names no engine or thread count, so the program's
// own choice applies.
struct FormatRun {
  GoldenCase c;
  std::string format;
};

void PrintTo(const FormatRun& run, std::ostream* os) {
  *os << run.c.golden << " as " << run.format;
}

class GoldenFormats : public testing::TestWithParam<FormatRun> {};

// Every registered format lists the golden file's tiles, in its order.
TEST_P(GoldenFormats, SameTiles) {
  const auto& [c, format] = GetParam();
  if (!HaveShared(c.dataset, c.golden)) GTEST_SKIP() << "shared files absent";
  RunDir dir;
  ASSERT_EQ(RunGoldenCase(dir, c, "format = " + format), 0) << dir.console;
  const TileRecords expected = PatternFileTiles(ReadText(testpaths::SharedGolden(c.golden)));
  // Without this check a golden file with no tile lines would match an equally empty result and
  // the test would pass without comparing anything.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(TilesOf(format, ReadText(dir.File("result.txt"))), expected);
}

// Goes through the registered formats, so a newly registered one is tested at once and fails in
// TilesOf until it has a reader.
std::vector<FormatRun> FormatRuns() {
  std::vector<FormatRun> runs;
  for (const GoldenCase& c : kGoldenCases)
    for (const OutputFormat& format : OutputFormats())
      runs.push_back({c, std::string(format.name)});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Shared, GoldenFormats, testing::ValuesIn(FormatRuns()),
                         [](const auto& info) {
                           return GoldenTestName(info.param.c, info.param.format);
                         });

// With a dataset and a minimum area as plain arguments, the output name is made from both:
// tiles-mushroom-minArea22000.txt. The golden file used for comparison was mined with translate =
// no.
TEST(TilesEndToEnd, CommandLineFormTranslatesAndNamesTheFile) {
  if (!HaveShared("mushroom.dat", "mushroom-22000-raw.txt")) GTEST_SKIP() << "no mushroom";
  RunDir dir;
  dir.Link(testpaths::SharedDataset("mushroom.dat"), "mushroom.dat");
  ASSERT_EQ(dir.Run({"mushroom.dat", "22000"}), 0) << dir.console;
  EXPECT_NE(dir.console.find("\r * Mined\t\t172 tiles of area >= 22000\n"), std::string::npos);
  const std::vector<std::string> lines =
      Lines(ReadText(dir.File("tiles-mushroom-minArea22000.txt")));
  const std::vector<std::string> raw =
      Lines(ReadText(testpaths::SharedGolden("mushroom-22000-raw.txt")));
  ASSERT_EQ(lines.size(), raw.size());
  EXPECT_EQ(lines[2], "database: mushroom.dat");
  // The same tiles in the same order, written as input values: lengths and areas agree.
  for (size_t i = 11; i < lines.size(); ++i) {
    // For a line like "2: 5 6 (30)" this compares the "2" before the colon, and the next check
    // compares "(30)".
    EXPECT_EQ(lines[i].substr(0, lines[i].find(':')), raw[i].substr(0, raw[i].find(':')));
    EXPECT_EQ(lines[i].substr(lines[i].rfind('(')), raw[i].substr(raw[i].rfind('(')));
  }
  // The checks above would also hold for an untranslated file; this one shows that the items were
  // really written differently.
  EXPECT_NE(lines, raw);
}

// `message` is a part of the console text, not the whole of it.
struct FailureCase {
  const char* name;
  const char* conf;
  const char* message;
  const char* leftFile;  // a file that must not exist afterwards
};

TEST(TilesEndToEnd, ErrorsGiveOneLineAndNoResult) {
  // The second case names the directory `nodir` as the file that must not exist: the program may
  // not create a missing output directory. The third asks for a known file type that mining to a
  // file refuses.
  const FailureCase cases[] = {
      {"missingDataset", "dbname = nothere.dat\nminarea = 5\noutput = out.txt\n", "\n!! ",
       "out.txt"},
      {"unopenableOutput", "dbname = demo.dat\noutput = nodir/out.txt\n",
       "\n!! FileOut::FileOut - Unable to open file 'nodir/out.txt', so, dude, where should I "
       "leave my patterns? (Unable to create a file in 'nodir': No such file or directory)\n",
       "nodir"},
      {"iscOutput", "dbname = demo.dat\noutFileType = isc\noutput = out.txt\n",
       "\n!! TileMiner::MinePatternsToFile - Not implemented.\n", "out.txt"},
  };
  for (const FailureCase& c : cases) {
    // A new directory per case keeps the output of one from being taken for that of another.
    RunDir dir;
    dir.Link(testpaths::SourceDir() + "/examples/demo.dat", "demo.dat");
    dir.Write("run.conf", c.conf);
    EXPECT_EQ(dir.Run({"run.conf"}), 1) << c.name << "\n" << dir.console;
    EXPECT_NE(dir.console.find(c.message), std::string::npos) << c.name << "\n" << dir.console;
    // A failed run must not print the summary line of a finished one.
    EXPECT_EQ(dir.console.find("Mined"), std::string::npos) << c.name;
    EXPECT_FALSE(fs::exists(dir.File(c.leftFile))) << c.name;
  }
}

}  // namespace
