/*
 * Renders small hand-made databases to SVG, parses the text back with a small XML reader and
 * compares what it finds with places worked out by hand. Most tests start from ThreeTiles, whose
 * rows and items move when the picture is ordered, so a drawing in input order would fail. The
 * helpers turn parsed elements into plain vectors, which makes both values and document order
 * count in a comparison. The later tests build their own data for wrapped legends, the byte limit
 * and the empty picture.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "MiniXml.h"
#include "PathCells.h"
#include "PictureReading.h"
#include "picture/CellShades.h"
#include "picture/SvgPicture.h"

namespace {

using minixml::Element;
using pathcells::Cell;
using picturereading::CellsByGrey;
using picturereading::LegendTexts;

// Three tiles whose places after the reordering are worked out by hand:
// rows go 0 2 4 | 1 3 | 5 and items 0 1 2 | 4 3 | 5 (row 4 and item 2 and 3 close to the
// third tile), so the third tile is split over two item runs.
PictureData ThreeTiles() {
  PictureData data;
  data.title = "fixture <3 & more";
  data.numItems = 6;
  // Row 4 holds item 3 besides items 0 1 2, so it belongs to the first and the third tile. Row 5
  // and item 5 are in no tile and come last.
  data.rows = {{0, 1, 2}, {3, 4}, {0, 1, 2}, {3, 4}, {0, 1, 2, 3}, {5}};
  // Each tile gives items, rows, labels, support and area. Support is the number of rows and area
  // is support times items: 3 x 3 = 9, 2 x 2 = 4, 1 x 2 = 2.
  data.tiles = {{{0, 1, 2}, {0, 2, 4}, {"10", "11", "12"}, 3, 9},
                {{3, 4}, {1, 3}, {"13", "14"}, 2, 4},
                {{2, 3}, {4}, {"12", "13"}, 1, 2}};
  return data;
}

// The attributes stay text, so the comparison is exact: "3.0" would not equal "3".
struct Rect {
  std::string x, y, width, height;
  bool operator==(const Rect&) const = default;
};

std::vector<Rect> RectsOf(const Element& group) {
  std::vector<Rect> rects;
  for (const Element* r : group.Descendants("rect"))
    rects.push_back({r->Attribute("x"), r->Attribute("y"), r->Attribute("width"),
                     r->Attribute("height")});
  return rects;
}

std::vector<std::string> TileGroupIds(const Element& svg) {
  std::vector<std::string> ids;
  for (const auto& g : svg.ChildWithId("tiles").children)
    if (g->Attribute("class") == "tile") ids.push_back(g->Attribute("id"));
  return ids;
}

TEST(SvgPicture, TilesStandWhereTheReorderingPutsThem) {
  const auto svg = minixml::Parse(RenderSvgPicture(ThreeTiles()));
  ASSERT_EQ(svg->name, "svg");
  EXPECT_EQ(TileGroupIds(*svg), (std::vector<std::string>{"tile-1", "tile-2", "tile-3"}));
  const Element& tiles = svg->ChildWithId("tiles");
  EXPECT_EQ(RectsOf(tiles.ChildWithId("tile-1")), (std::vector<Rect>{{"0", "0", "3", "3"}}));
  EXPECT_EQ(RectsOf(tiles.ChildWithId("tile-2")), (std::vector<Rect>{{"3", "3", "2", "2"}}));
  EXPECT_EQ(RectsOf(tiles.ChildWithId("tile-3")),
            (std::vector<Rect>{{"2", "2", "1", "1"}, {"4", "2", "1", "1"}}));
}

TEST(SvgPicture, GreyCellsAreTheReorderedMatrix) {
  const PictureData data = ThreeTiles();
  const auto svg = minixml::Parse(RenderSvgPicture(data));
  // Indexed by the old row or item, giving its new place: row 1 moves to 3, item 3 to 4.
  const std::vector<uint32_t> rowPosition = {0, 3, 1, 4, 2, 5};
  const std::vector<uint32_t> itemPosition = {0, 1, 2, 4, 3, 5};
  std::vector<Cell> expected;
  for (uint32_t r = 0; r < data.rows.size(); ++r)
    for (uint32_t item : data.rows[r]) expected.emplace_back(rowPosition[r], itemPosition[item]);
  // Vector equality depends on order, and the loop leaves cells unsorted: row 1 gives (3, 4)
  // before (3, 3), as items 3 and 4 swap places.
  std::sort(expected.begin(), expected.end());
  // Unbinned every set entry is a full cell: one shade, the darkest.
  const std::map<uint32_t, std::vector<Cell>> expectedByGrey = {
      {GreyOfLevel(kShadeLevels), expected}};
  EXPECT_EQ(CellsByGrey(*svg), expectedByGrey);
}

TEST(SvgPicture, BinnedCellsShadeTheirDensity) {
  // Two cells each way: 3 rows x 3 items per cell (see ThreeTiles for the order).
  const auto svg = minixml::Parse(RenderSvgPicture(ThreeTiles(), {.maxCells = 2}));
  // Cells are row, then column. The first holds rows 0 2 4 with items 0 1 2, all 9 set. To its
  // right only row 4 with item 3 is set, 1 of 9. Below that are four entries of the second tile
  // and row 5 with item 5, 5 of 9. Cell (1, 0) is empty and so must not appear.
  const std::map<uint32_t, std::vector<Cell>> expected = {
      {GreyOfLevel(ShadeLevel(1.0)), {{0, 0}}},
      {GreyOfLevel(ShadeLevel(1.0 / 9)), {{0, 1}}},
      {GreyOfLevel(ShadeLevel(5.0 / 9)), {{1, 1}}}};
  EXPECT_EQ(CellsByGrey(*svg), expected);
  const Element& tiles = svg->ChildWithId("tiles");
  EXPECT_EQ(RectsOf(tiles.ChildWithId("tile-1")), (std::vector<Rect>{{"0", "0", "1", "1"}}));
  EXPECT_EQ(RectsOf(tiles.ChildWithId("tile-2")), (std::vector<Rect>{{"1", "1", "1", "1"}}));
  // Its two item runs fall into neighbouring cells and merge.
  EXPECT_EQ(RectsOf(tiles.ChildWithId("tile-3")), (std::vector<Rect>{{"0", "0", "2", "1"}}));
}

TEST(SvgPicture, LegendListsEachTileBestFirst) {
  const auto svg = minixml::Parse(RenderSvgPicture(ThreeTiles()));
  EXPECT_EQ(LegendTexts(*svg), (std::vector<std::string>{
                                   "1. area 9, support 3, items: 10 11 12",
                                   "2. area 4, support 2, items: 13 14",
                                   "3. area 2, support 1, items: 12 13"}));
}

TEST(SvgPicture, TitleKeepsItsMarkupCharacters) {
  const PictureData data = ThreeTiles();
  const auto svg = minixml::Parse(RenderSvgPicture(data));
  // Stops the test here if there are no children, since front() on an empty vector is undefined.
  ASSERT_FALSE(svg->children.empty());
  EXPECT_EQ(svg->children.front()->name, "title");
  EXPECT_EQ(svg->children.front()->text, data.title);
}

// Searches the children for the group instead of asking for it by id, so a document without column
// labels gives an empty list.
std::vector<std::string> ColumnLabels(const Element& svg) {
  std::vector<std::string> labels;
  for (const auto& group : svg.children)
    if (group->Attribute("id") == "item-labels")
      for (const auto& text : group->children) labels.push_back(text->text);
  return labels;
}

TEST(SvgPicture, ColumnsAreLabelledInTheirNewOrderUnlessBinned) {
  PictureData data = ThreeTiles();
  data.itemLabels = {"10", "11", "12", "13", "14", "15"};
  // Items 3 and 4 swap places, so "14" stands before "13". The parsed document is a temporary that
  // lives to the end of this statement, which is enough because ColumnLabels copies the texts.
  EXPECT_EQ(ColumnLabels(*minixml::Parse(RenderSvgPicture(data))),
            (std::vector<std::string>{"10", "11", "12", "14", "13", "15"}));
  EXPECT_TRUE(ColumnLabels(*minixml::Parse(RenderSvgPicture(data, {.maxCells = 2}))).empty());
  EXPECT_TRUE(ColumnLabels(*minixml::Parse(RenderSvgPicture(ThreeTiles()))).empty());
}

TEST(SvgPicture, LongItemListsWrapWithoutLosingItems) {
  PictureData data;
  data.numItems = 400;
  data.rows = {{}};
  PictureTile tile;
  tile.rows = {0};
  // One row holding all 400 items, each with a six-digit label, makes a legend entry too long for
  // one line.
  for (uint32_t i = 0; i < 400; ++i) {
    data.rows[0].push_back(i);
    tile.items.push_back(i);
    tile.labels.push_back(std::to_string(100000 + i));
  }
  tile.support = 1;
  tile.area = 400;
  data.tiles = {tile};
  const auto svg = minixml::Parse(RenderSvgPicture(data));
  const auto lines = svg->ChildWithId("legend").Descendants("tspan");
  EXPECT_GT(lines.size(), 1u);
  // The entry put together again must equal the unwrapped text, so a label lost, repeated or moved
  // at a line break shows up.
  std::string expected = "1. area 400, support 1, items:";
  for (const std::string& label : tile.labels) expected += " " + label;
  EXPECT_EQ(LegendTexts(*svg), std::vector<std::string>{expected});
  const double width = std::stod(svg->Attribute("width"));
  // Estimates where each line ends from its length: 100 characters give 36 + 780 = 816, which must
  // stay below the picture's width.
  for (const Element* line : lines)
    EXPECT_LT(16 + 20 + line->text.size() * 0.6 * 13, width) << line->text;
}

// Half the entries set at random: the shades change from cell to cell, so the cells are
// what makes the document large.
TEST(SvgPicture, TooLargeADocumentIsBinnedCoarserUntilItFits) {
  PictureData data;
  data.numItems = 300;
  data.rows.resize(300);
  std::mt19937 random(7);
  for (auto& row : data.rows)
    for (uint32_t item = 0; item < data.numItems; ++item)
      if (random() % 2 == 0) row.push_back(item);
  const std::string full = RenderSvgPicture(data);
  const auto unbinned = minixml::Parse(full);
  EXPECT_EQ(unbinned->Descendants("text").front()->text.find("a cell holds"), std::string::npos);

  // The 300 rows and 300 items are fewer than maxCells, so the cell limit alone asks for no
  // binning and only the byte limit, a quarter of the full size, can cause it.
  const PictureLimits limits{.maxCells = 1000, .maxBytes = full.size() / 4};
  const std::string small = RenderSvgPicture(data, limits);
  EXPECT_LE(small.size(), limits.maxBytes);
  const auto binned = minixml::Parse(small);
  EXPECT_NE(binned->Descendants("text").front()->text.find("a cell holds"), std::string::npos);
}

TEST(SvgPicture, EmptyDatabaseStillMakesADocument) {
  const auto svg = minixml::Parse(RenderSvgPicture(PictureData{}));
  EXPECT_TRUE(TileGroupIds(*svg).empty());
  EXPECT_TRUE(CellsByGrey(*svg).empty());
  EXPECT_TRUE(LegendTexts(*svg).empty());
}

}  // namespace
