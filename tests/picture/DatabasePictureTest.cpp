#include <gtest/gtest.h>

#include "common/TileFixtures.h"
#include "picture/DatabasePicture.h"

using tilefixtures::MakeDatabase;

namespace {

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
  EXPECT_EQ(raw.itemLabels, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(raw.tiles[0].labels, (std::vector<uint32_t>{2, 0}));  // search order
  EXPECT_EQ(raw.tiles[0].items, (std::vector<uint32_t>{2, 0}));
  EXPECT_EQ(raw.tiles[0].rows, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(raw.tiles[0].support, 2u);
  EXPECT_EQ(raw.tiles[0].area, 4u);

  const PictureData translated = MakePictureData(*db, tiles, true, "translated");
  EXPECT_EQ(translated.itemLabels, (std::vector<uint32_t>{120, 110, 100}));
  EXPECT_EQ(translated.tiles[0].labels, (std::vector<uint32_t>{100, 120}));  // values, ascending
  EXPECT_EQ(translated.tiles[0].items, (std::vector<uint32_t>{2, 0}));
}

TEST(DatabasePicture, SparseItemCodesBecomeColumnsInCodeOrder) {
  // A native database keeps its file's values as codes: here 30 and 7.
  auto db = MakeDatabase({{7, 30}, {30}}, 31);
  const uint32_t counts[] = {2, 1};
  const uint32_t values[] = {30, 7};
  db->SetAlphabet(2, counts, counts);
  db->SetAlphabetValues(values);
  const PictureData data = MakePictureData(*db, {FoundTile({30}, {0, 1})}, false, "sparse");
  EXPECT_EQ(data.numItems, 2u);
  EXPECT_EQ(data.rows, (std::vector<std::vector<uint32_t>>{{0, 1}, {1}}));
  EXPECT_EQ(data.tiles[0].items, (std::vector<uint32_t>{1}));
  EXPECT_EQ(data.itemLabels, (std::vector<uint32_t>{7, 30}));
  EXPECT_EQ(data.tiles[0].labels, (std::vector<uint32_t>{30}));
}

}  // namespace
