#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "MiniXml.h"
#include "PathCells.h"
#include "PictureReading.h"
#include "common/EngineNames.h"
#include "common/FileText.h"
#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"
#include "common/TileFixtures.h"

namespace fs = std::filesystem;
using minixml::Element;
using pathcells::Cell;
using testcommon::ReadText;
using testcommon::RunProgram;
using testcommon::TempDir;

namespace {

// A folder with a configuration for one run of the program over `dataset`.
class PictureRun : public TempDir {
 public:
  PictureRun(const std::string& dataset, const std::string& settings) {
    Link(dataset, fs::path(dataset).filename());
    Write("run.conf", "dbname = " + fs::path(dataset).filename().string() +
                          "\noutput = tiles.txt\n" + settings);
  }
  int Run() {
    const auto result =
        RunProgram(testpaths::TilesBinary(), {"run.conf"}, Path(), testcommon::Capture::kMerged);
    console = result.out;
    return result.status;
  }
  std::unique_ptr<Element> Picture(const std::string& name = "picture.svg") const {
    return minixml::Parse(ReadText(File(name)));
  }
  std::string console;
};

// The program named `name` on the PATH; empty when there is none.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder) / name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// The legend as pattern lines, "length: items (area)", checking that support x length is the
// area; best first, as the legend lists them.
std::vector<std::string> LegendAsPatternLines(const Element& svg) {
  std::vector<std::string> lines;
  const std::regex entry(R"(\d+\. area (\d+), support (\d+), items: ([\d ]+))");
  for (const std::string& whole : picturereading::LegendTexts(svg)) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(whole, m, entry)) << whole;
    if (m.empty()) continue;
    std::istringstream itemsIn(m[3].str());
    size_t length = 0;
    for (std::string item; itemsIn >> item;) ++length;
    EXPECT_EQ(std::stoull(m[2].str()) * length, std::stoull(m[1].str())) << whole;
    lines.push_back(std::to_string(length) + ": " + m[3].str() + " (" + m[1].str() + ")");
  }
  return lines;
}

std::set<Cell> GreyCells(const Element& svg) {
  std::set<Cell> cells;
  for (const auto& [grey, shaded] : picturereading::CellsByGrey(svg))
    cells.insert(shaded.begin(), shaded.end());
  return cells;
}

struct Covered {
  std::set<uint32_t> rows, cols;
  std::set<Cell> cells;
};

Covered CoveredBy(const Element& tileGroup) {
  Covered covered;
  for (const Element* rect : tileGroup.Descendants("rect")) {
    const uint32_t x = std::stoul(rect->Attribute("x")), y = std::stoul(rect->Attribute("y"));
    const uint32_t w = std::stoul(rect->Attribute("width")), h = std::stoul(rect->Attribute("height"));
    for (uint32_t r = y; r < y + h; ++r) {
      covered.rows.insert(r);
      for (uint32_t c = x; c < x + w; ++c) {
        covered.cols.insert(c);
        covered.cells.insert({r, c});
      }
    }
  }
  return covered;
}

const std::string kDemo = testpaths::SourceDir() + "/examples/demo.dat";

// 200 rows of three items out of 200, overlapping in small blocks: sparse, where the example is
// dense, so engines take their other walk.
const std::string& SparseDataset() {
  static const TempDir dir;
  static const std::string path = [] {
    std::string rows;
    for (uint32_t r = 0; r < 200; ++r)
      rows += std::to_string(r % 7) + " " + std::to_string(7 + r % 5) + " " +
              std::to_string(20 + (r * 13) % 180) + "\n";
    return dir.Write("sparse.dat", rows);
  }();
  return path;
}

struct LegendCase {
  const char* name;
  const char* lengths;  // length limits, for the pattern file as for the picture
  const char* settings;
  size_t tiles;         // the most the picture shows
  const char* topk;     // of the picture's run; all tiles for "0"
};

std::set<std::string> ItemsOfLine(const std::string& line) {
  std::istringstream in(line.substr(line.find(':') + 1, line.rfind('(') - line.find(':') - 1));
  std::set<std::string> items;
  for (std::string item; in >> item;) items.insert(item);
  return items;
}

// The first `count` lines, best first, of which none holds the items of another kept.
std::vector<std::string> NotNested(const std::vector<std::string>& bestFirst, size_t count) {
  std::vector<std::string> kept;
  for (const std::string& line : bestFirst) {
    if (kept.size() == count) break;
    const std::set<std::string> items = ItemsOfLine(line);
    const bool nested = std::any_of(kept.begin(), kept.end(), [&](const std::string& k) {
      const std::set<std::string> other = ItemsOfLine(k);
      return std::includes(items.begin(), items.end(), other.begin(), other.end()) ||
             std::includes(other.begin(), other.end(), items.begin(), items.end());
    });
    if (!nested) kept.push_back(line);
  }
  return kept;
}

void PrintTo(const LegendCase& c, std::ostream* os) { *os << c.name; }

// Each engine hands the picture its rows its own way, on dense data and on sparse.
class PictureOfSmallData
    : public testing::TestWithParam<std::tuple<LegendCase, const char*, bool>> {};

// The best tiles of the data, as a top-k pattern file lists them (lowest first), are the
// legend's from the last line up, passing over tiles that hold or are held by a better one
// shown; each tile covers exactly its support x length set cells.
TEST_P(PictureOfSmallData, ShowsTheBestTilesOfThePatternFile) {
  const auto& [c, engine, sparse] = GetParam();
  const std::string& dataset = sparse ? SparseDataset() : kDemo;
  const std::string common =
      std::string("minarea = 2\ntranslate = yes\nengine = ") + engine + "\n" + c.lengths;
  const std::string topk = std::string("topk = ") + c.topk + "\n";
  PictureRun reference(dataset, common + (std::string(c.topk) == "0" ? "topk = 100000\n" : topk));
  ASSERT_EQ(reference.Run(), 0) << reference.console;
  std::vector<std::string> best = tilefixtures::PatternLines(reference.File("tiles.txt"));
  std::reverse(best.begin(), best.end());
  const std::vector<std::string> expected = NotNested(best, c.tiles);

  PictureRun run(dataset, common + topk + "picture = picture.svg\n" + c.settings);
  ASSERT_EQ(run.Run(), 0) << run.console;
  EXPECT_NE(run.console.find("\n * Picture\t\tpicture.svg\n"), std::string::npos) << run.console;
  const auto svg = run.Picture();
  EXPECT_EQ(LegendAsPatternLines(*svg), expected);

  const std::set<Cell> set = GreyCells(*svg);
  const Element& tiles = svg->ChildWithId("tiles");
  ASSERT_EQ(tiles.children.size(), expected.size());
  for (size_t t = 0; t < expected.size(); ++t) {
    const Element& group = tiles.ChildWithId("tile-" + std::to_string(t + 1));
    const Covered covered = CoveredBy(group);
    const std::string& line = expected[t];
    const size_t length = std::stoul(line);
    const uint64_t area = std::stoull(line.substr(line.rfind('(') + 1));
    EXPECT_EQ(covered.cols.size(), length) << line;
    EXPECT_EQ(covered.rows.size(), area / length) << line;
    EXPECT_EQ(covered.cells.size(), area) << line;
    for (const Cell& cell : covered.cells)
      EXPECT_TRUE(set.count(cell)) << line << " covers an empty cell";
  }
}

const LegendCase kLegendCases[] = {
    {"AllTilesSeen", "", "", 10, "0"},
    {"FromTheTopKHeap", "", "pictureTiles = 3\n", 3, "3"},
    {"FewerTiles", "", "pictureTiles = 4\n", 4, "0"},
    {"OnlyTheWrittenLengths", "maxTileLength = 2\n", "pictureTiles = 5\n", 5, "0"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PictureOfSmallData,
                         testing::Combine(testing::ValuesIn(kLegendCases),
                                          testing::ValuesIn(EngineNames()), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param) +
                                  (std::get<2>(info.param) ? "_sparse" : "_dense");
                         });

// Three blocks of different areas over scattered noise, and {1 2} in more rows than the first
// block: a tiling picks the blocks, by the cells each leaves uncovered, and its picture draws
// each as one rectangle of its rows and items, in pick order.
TEST(PictureRun, TilingDrawsEachPickAsOneRectangle) {
  std::string rows;
  for (uint32_t r = 0; r < 40; ++r) {
    if (r < 9) rows += "1 2 3 ";
    if (r >= 9 && r < 16) rows += "4 5 ";
    if (r >= 20 && r < 26) rows += "6 7 8 9 ";
    if (r >= 30 && r < 34) rows += "1 2 ";
    rows += std::to_string(10 + r % 13) + "\n";
  }
  const TempDir data;
  PictureRun run(data.Write("blocks.dat", rows),
                 "minarea = 2\ntranslate = yes\ntiling = 3\npicture = picture.svg\n"
                 "pictureScope = all\n");
  ASSERT_EQ(run.Run(), 0) << run.console;
  const auto svg = run.Picture();
  EXPECT_EQ(picturereading::LegendTexts(*svg),
            (std::vector<std::string>{"1. area 27, support 9, items: 1 2 3",
                                      "2. area 24, support 6, items: 6 7 8 9",
                                      "3. area 14, support 7, items: 4 5"}));
  const struct {
    uint32_t cols, rows;
  } sizes[] = {{3, 9}, {4, 6}, {2, 7}};
  std::set<Cell> drawn;
  const std::set<Cell> set = GreyCells(*svg);
  for (size_t t = 0; t < 3; ++t) {
    const Element& group = svg->ChildWithId("tiles").ChildWithId("tile-" + std::to_string(t + 1));
    ASSERT_EQ(group.Descendants("rect").size(), 1u) << "tile " << t + 1;
    const Covered covered = CoveredBy(group);
    EXPECT_EQ(covered.cols.size(), sizes[t].cols) << "tile " << t + 1;
    EXPECT_EQ(covered.rows.size(), sizes[t].rows) << "tile " << t + 1;
    for (const Cell& cell : covered.cells) {
      EXPECT_TRUE(set.count(cell)) << "tile " << t + 1 << " covers an empty cell";
      EXPECT_TRUE(drawn.insert(cell).second) << "tiles " << t + 1 << " and another overlap";
    }
  }
}

TEST(PictureRun, OptionFormTakesTheSameSettings) {
  PictureRun run(kDemo, "");
  const auto result = RunProgram(testpaths::TilesBinary(),
                                 {"--min-area", "24", "--svg", "p.svg", "--picture-tiles", "2",
                                  "-o", "t.txt", "demo.dat"},
                                 run.Path(), testcommon::Capture::kMerged);
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("\n * Picture\t\tp.svg\n"), std::string::npos) << result.out;
  EXPECT_EQ(picturereading::LegendTexts(*run.Picture("p.svg")),
            (std::vector<std::string>{"1. area 33, support 11, items: 10 11 12",
                                      "2. area 30, support 15, items: 5 6"}));
}

TEST(PictureRun, PictureToStandardOutputMovesTheConsoleAside) {
  PictureRun run(kDemo, "");
  const auto result = RunProgram(testpaths::TilesBinary(),
                                 {"--min-area", "24", "--svg", "-", "-o", "t.txt", "demo.dat"},
                                 run.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  // Of the tiles of largest area, 7 hold no other shown and are held by none.
  EXPECT_EQ(picturereading::LegendTexts(*minixml::Parse(result.out)).size(), 7u);
  EXPECT_NE(result.err.find("\n * Picture\t\t-\n"), std::string::npos) << result.err;

  const auto both = RunProgram(testpaths::TilesBinary(),
                               {"--min-area", "24", "--svg", "-", "-o", "-", "demo.dat"},
                               run.Path());
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.err.find("!! TilePicture - The picture and the tiles cannot both go to "
                          "standard output"),
            std::string::npos)
      << both.err;
  EXPECT_EQ(both.out, "");
}

TEST(PictureRun, NoTilesStillDrawsTheData) {
  PictureRun run(kDemo, "minarea = 2\npicture = picture.svg\npictureTiles = 0\n");
  ASSERT_EQ(run.Run(), 0) << run.console;
  const auto svg = run.Picture();
  EXPECT_TRUE(svg->ChildWithId("tiles").children.empty());
  EXPECT_EQ(GreyCells(*svg).size(), 200u);  // every item occurrence of the example
}

// The outputs of a run replace their targets together: a failed picture keeps the old
// pattern file too.
TEST(PictureRun, PictureThatCannotBeWrittenKeepsThePatternFileAsItWas) {
  PictureRun run(kDemo, "minarea = 24\npicture = missing/picture.svg\n");
  run.Write("tiles.txt", "an earlier result\n");
  EXPECT_EQ(run.Run(), 1);
  EXPECT_NE(run.console.find("\n!! TilePicture::Write - Unable to write picture "
                             "'missing/picture.svg': "),
            std::string::npos)
      << run.console;
  EXPECT_EQ(ReadText(run.File("tiles.txt")), "an earlier result\n");
  EXPECT_EQ(run.Entries(), (std::vector<std::string>{"demo.dat", "run.conf", "tiles.txt"}));
}

TEST(PictureRun, BadTileCountIsRefusedBeforeTheDatasetIsRead) {
  PictureRun run(kDemo, "picture = picture.svg\npictureTiles = ten\n");
  EXPECT_EQ(run.Run(), 1);
  EXPECT_NE(run.console.find("pictureTiles"), std::string::npos) << run.console;
  EXPECT_EQ(run.console.find("** Database"), std::string::npos) << run.console;
}

bool HaveShared(const std::string& dataset) { return fs::exists(testpaths::SharedDataset(dataset)); }

struct LargeCase {
  const char* dataset;
  const char* settings;
  const char* binning;  // in the title
  size_t tiles;
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.dataset; }

class PictureOfALargeDataset : public testing::TestWithParam<LargeCase> {};

TEST_P(PictureOfALargeDataset, IsBinnedAndSmall) {
  const LargeCase& c = GetParam();
  if (!HaveShared(c.dataset)) GTEST_SKIP() << c.dataset << " is not in ../shared";
  PictureRun run(testpaths::SharedDataset(c.dataset),
                 std::string("picture = picture.svg\n") + c.settings);
  ASSERT_EQ(run.Run(), 0) << run.console;
  EXPECT_LT(fs::file_size(run.File("picture.svg")), 5u << 20);
  const auto svg = run.Picture();
  EXPECT_NE(svg->Descendants("text").front()->text.find(c.binning), std::string::npos);
  EXPECT_EQ(svg->ChildWithId("tiles").children.size(), c.tiles);
  for (const Cell& cell : GreyCells(*svg)) {
    ASSERT_LT(cell.first, 1000u);
    ASSERT_LT(cell.second, 1000u);
  }
}

const LargeCase kLargeCases[] = {
    {"mushroom.dat", "minarea = 22000\n", "a cell holds 9 rows x 1 item,", 10},
    {"retail.dat", "minarea = 8000\nminTileLength = 2\npictureScope = all\n",
     "a cell holds 89 rows x 17 items,", 7},
    // Its tiles touch a few of its 16470 items: only their rows and items are shown.
    {"retail.dat", "minarea = 8000\nminTileLength = 2\n", "(the rows and items of its tiles)", 7},
};

INSTANTIATE_TEST_SUITE_P(Shared, PictureOfALargeDataset, testing::ValuesIn(kLargeCases),
                         [](const auto& info) {
                           return fs::path(info.param.dataset).stem().string() + "_" +
                                  std::to_string(info.index);
                         });

// A search stopped by SIGINT writes no picture: its best tiles so far are not the result's.
TEST(PictureRun, InterruptedSearchWritesNoPicture) {
  if (!HaveShared("chess.dat")) GTEST_SKIP() << "chess.dat is not in ../shared";
  PictureRun run(testpaths::SharedDataset("chess.dat"), "minarea = 2\npicture = picture.svg\n");
  testcommon::StartedProgram started(testpaths::TilesBinary(), {"run.conf"}, run.Path(),
                                     testcommon::Capture::kPipe);
  ASSERT_TRUE(started.WaitForOutput("in progress... (10k)", 60));
  started.Signal(SIGINT);
  const auto result = started.Wait();
  EXPECT_EQ(result.status, 130) << result.out;
  EXPECT_EQ(result.out.find("Picture"), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(run.File("picture.svg")));
  EXPECT_NE(ReadText(run.File("tiles.txt")).find("(interrupted)"), std::string::npos);
}

// rsvg-convert draws the picture: a PNG of the asked width, the SVG's proportions, and more
// than a blank page on it. python3 parses it as XML and reads the PNG's pixels.
TEST(PictureRun, RendersToANonBlankPng) {
  const std::string rsvg = FindProgram("rsvg-convert");
  const std::string python = FindProgram("python3");
  if (rsvg.empty() || python.empty()) GTEST_SKIP() << "needs rsvg-convert and python3";
  const bool shared = HaveShared("mushroom.dat");
  PictureRun run(shared ? testpaths::SharedDataset("mushroom.dat") : kDemo,
                 shared ? "minarea = 22000\npicture = picture.svg\n"
                        : "minarea = 24\npicture = picture.svg\n");
  ASSERT_EQ(run.Run(), 0) << run.console;
  const auto xml = RunProgram(python, {"-c", "import sys, xml.etree.ElementTree as t; "
                                             "t.parse(sys.argv[1])", "picture.svg"},
                              run.Path());
  EXPECT_EQ(xml.status, 0) << xml.err;

  const auto rendered = RunProgram(rsvg, {"-w", "500", "picture.svg", "-o", "picture.png"},
                                   run.Path());
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  const auto summary = RunProgram(
      python, {testpaths::SourceDir() + "/tests/picture/png_summary.py", "picture.png"},
      run.Path());
  ASSERT_EQ(summary.status, 0) << summary.err;
  std::istringstream in(summary.out);
  uint64_t width = 0, height = 0, colours = 0, inked = 0;
  in >> width >> height >> colours >> inked;
  const auto svg = run.Picture();
  const double aspect = std::stod(svg->Attribute("height")) / std::stod(svg->Attribute("width"));
  EXPECT_EQ(width, 500u);
  EXPECT_NEAR(static_cast<double>(height), 500 * aspect, 1.0);
  // White, greys and the tile colours at the least; ink on a good part of the page.
  EXPECT_GE(colours, 10u) << summary.out;
  EXPECT_GT(inked, width * height / 20) << summary.out;
}

}  // namespace
