#include <gtest/gtest.h>

#include <ostream>

#include "picture/MatrixLayout.h"

namespace {

struct OrderCase {
  const char* name;
  uint32_t count;
  std::vector<std::vector<uint32_t>> tiles;
  std::vector<uint32_t> restOrder;
  std::vector<uint32_t> expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class GreedyOrderOf : public testing::TestWithParam<OrderCase> {};

TEST_P(GreedyOrderOf, PlacesTheElementsSo) {
  const OrderCase& c = GetParam();
  std::vector<std::span<const uint32_t>> tiles(c.tiles.begin(), c.tiles.end());
  EXPECT_EQ(GreedyOrder(c.count, tiles, c.restOrder), c.expected);
}

const OrderCase kOrderCases[] = {
    {"NoTilesKeepsTheRestOrder", 3, {}, {2, 0, 1}, {2, 0, 1}},
    {"BestTileLeadsAscending", 5, {{3, 1}}, {0, 1, 2, 3, 4}, {1, 3, 0, 2, 4}},
    {"UncoveredFollowTheRestOrder", 5, {{2}}, {4, 3, 2, 1, 0}, {2, 4, 3, 1, 0}},
    // 1 belongs to both tiles: last in the first block, so the second tile is 1, 0 in a row.
    {"SharedElementNextToTheNextTile", 4, {{1, 2, 3}, {0, 1}}, {0, 1, 2, 3}, {2, 3, 1, 0}},
    // Within the first block: in no later tile, then in tile 3 only, then in tile 2.
    {"NearerLaterTileGoesLast", 5, {{0, 1, 2, 3}, {2}, {0}}, {0, 1, 2, 3, 4}, {1, 3, 0, 2, 4}},
    {"LaterTileAddsOnlyItsNewElements", 6, {{4, 5}, {0, 4}, {1, 0}}, {0, 1, 2, 3, 4, 5},
     {5, 4, 0, 1, 2, 3}},
    {"NothingToOrder", 0, {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GreedyOrderOf, testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArrangeMatrix, TilesFirstThenItemsByFrequencyAndRowsAsRead) {
  PictureData data;
  data.numItems = 4;
  data.rows = {{0, 3}, {1, 3}, {1, 2, 3}, {0, 1}};
  data.tiles.push_back({{2, 3}, {2}, {}, 1, 2});
  const MatrixLayout layout = ArrangeMatrix(data);
  // Items 1 (3 rows) before 0 (2 rows) after the tile's items.
  EXPECT_EQ(layout.itemAt, (std::vector<uint32_t>{2, 3, 1, 0}));
  EXPECT_EQ(layout.rowAt, (std::vector<uint32_t>{2, 0, 1, 3}));
  for (uint32_t p = 0; p < 4; ++p) {
    EXPECT_EQ(layout.itemPosition[layout.itemAt[p]], p);
    EXPECT_EQ(layout.rowPosition[layout.rowAt[p]], p);
  }
}

}  // namespace
