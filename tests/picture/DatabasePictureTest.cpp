/*
 * Checks how a database and its found tiles become PictureData: item codes turn into column
 * numbers, and columns and legend entries get labels, either raw codes or translated values or
 * words. The cases cover dense codes with a translator, sparse codes, and words read from a file.
 * The last one also renders the data to SVG and parses it back, to see that labels are escaped on
 * the way out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MiniXml.h"
#include "common/TempDir.h"
#include "common/TileFixtures.h"
#include "db/Database.h"
#include "picture/DatabasePicture.h"
#include "picture/SvgPicture.h"
#include "support/Verbosity.h"

using tilefixtures::MakeDatabase;

namespace {

using Labels = std::vector<std::string>;

// Derives length, support and area from the two lists so that they agree: items {2, 0} in rows {0,
// 1} give 2, 2 and 4. The sizes are read from the tile, since the parameters have been moved from
// by then.
Tile FoundTile(std::vector<uint32_t> items, std::vector<uint32_t> rows) {
  Tile tile;
  tile.items = std::move(items);
  tile.rows = std::move(rows);
  tile.length = static_cast<uint32_t>(tile.items.size());
  tile.support = static_cast<uint32_t>(tile.rows.size());
  tile.area = static_cast<uint64_t>(tile.length) * tile.support;
  return tile;
}

TEST(DatabasePicture, LegendItemsAsThePatternFileWritesThem) {
  auto db = MakeDatabase({{0, 1, 2}, {0, 2}, {1}}, 3);
  tilefixtures::AddReversingTranslator(*db);  // 0 -> 120, 1 -> 110, 2 -> 100
  const std::vector<Tile> tiles = {FoundTile({2, 0}, {0, 1})};

  const PictureData raw = MakePictureData(*db, tiles, false, "raw");
  EXPECT_EQ(raw.title, "raw");
  EXPECT_EQ(raw.numItems, 3u);
  EXPECT_EQ(raw.rows, (std::vector<std::vector<uint32_t>>{{0, 1, 2}, {0, 2}, {1}}));
  ASSERT_EQ(raw.tiles.size(), 1u);
  EXPECT_EQ(raw.itemLabels, (Labels{"0", "1", "2"}));
  EXPECT_EQ(raw.tiles[0].labels, (Labels{"2", "0"}));  // search order
  EXPECT_EQ(raw.tiles[0].items, (std::vector<uint32_t>{2, 0}));
  EXPECT_EQ(raw.tiles[0].rows, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(raw.tiles[0].support, 2u);
  EXPECT_EQ(raw.tiles[0].area, 4u);

  const PictureData translated = MakePictureData(*db, tiles, true, "translated");
  EXPECT_EQ(translated.itemLabels, (Labels{"120", "110", "100"}));
  EXPECT_EQ(translated.tiles[0].labels, (Labels{"100", "120"}));  // values, ascending
  // Translation changes the labels alone; items stay column numbers, as in the raw picture.
  EXPECT_EQ(translated.tiles[0].items, (std::vector<uint32_t>{2, 0}));
}

TEST(DatabasePicture, SparseItemCodesBecomeColumnsInCodeOrder) {
  // A native database keeps its file's values as codes: here 30 and 7.
  auto db = MakeDatabase({{7, 30}, {30}}, 31);
  // Code 30 occurs in both rows and 7 in one, so the alphabet lists 30 first. The columns must
  // follow the codes and not this order.
  const uint32_t counts[] = {2, 1};
  const uint32_t values[] = {30, 7};
  db->SetAlphabet(2, counts, counts);
  db->SetAlphabetValues(values);
  const PictureData data = MakePictureData(*db, {FoundTile({30}, {0, 1})}, false, "sparse");
  // Of the 31 possible codes two are in use: 7 becomes column 0 and 30 column 1, so row {30} reads
  // {1} and the tile's item 30 reads 1 as well.
  EXPECT_EQ(data.numItems, 2u);
  EXPECT_EQ(data.rows, (std::vector<std::vector<uint32_t>>{{0, 1}, {1}}));
  EXPECT_EQ(data.tiles[0].items, (std::vector<uint32_t>{1}));
  EXPECT_EQ(data.itemLabels, (Labels{"7", "30"}));
  EXPECT_EQ(data.tiles[0].labels, (Labels{"30"}));
}

TEST(DatabasePicture, WordsLabelTheColumnsAndTheLegend) {
  VerbosityGuard quiet(0);
  testcommon::TempDir dir;
  // Codes by descending support: milk 0, a&b 1, <tea> 2.
  std::unique_ptr<Database> db(Database::ReadDatabaseFile(
      dir.Write("w.basket", "milk a&b <tea>\nmilk a&b\nmilk\n"), ItemSetTypeUint));
  const PictureData data = MakePictureData(*db, {FoundTile({0, 1}, {0, 1})}, true, "words");
  EXPECT_EQ(data.itemLabels, (Labels{"milk", "a&b", "<tea>"}));
  EXPECT_EQ(data.tiles[0].labels, (Labels{"a&b", "milk"}));  // byte order, as the file lists
  const std::string svg = RenderSvgPicture(data);
  // The legend joins the tile's labels with a blank, and the ampersand inside the word must be
  // escaped.
  EXPECT_NE(svg.find("a&amp;b milk"), std::string::npos);
  EXPECT_NE(svg.find("&lt;tea&gt;"), std::string::npos);
  // Parse throws on malformed input instead of returning null, so a label written unescaped would
  // fail the test here with an exception.
  EXPECT_NE(minixml::Parse(svg), nullptr);
}

}  // namespace
