/*
 * Checks which blocks of cells cover a tile, one table entry per test. Rows and items keep their
 * own numbers as positions, so an expected block can be read straight from the case. Runs of
 * neighbouring cells become one block, and gaps split a tile along either axis.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>

#include "picture/TileRects.h"

namespace {

struct RectsCase {
  const char* name;
  std::vector<uint32_t> rows;   // positions as well: the layout is the identity
  std::vector<uint32_t> items;
  uint32_t rowsPerCell;
  uint32_t itemsPerCell;
  std::vector<CellRect> expected;  // {col, row, cols, rows}
};

// GoogleTest finds this by argument type and shows the case's name in failure messages.
void PrintTo(const RectsCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint32_t> Identity(uint32_t count) {
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  return order;
}

class TileRectsOf : public testing::TestWithParam<RectsCase> {};

TEST_P(TileRectsOf, CoversTheTileWithTheseBlocks) {
  const RectsCase& c = GetParam();
  const uint32_t size = 12;
  const MatrixLayout layout{Identity(size), Identity(size), Identity(size), Identity(size)};
  CellGrid grid;
  // The cell size must divide 12, as the division drops the remainder: 5 would ask for 2 cells,
  // which cannot hold 12 rows at 5 each.
  grid.rows = Binning::Of(size, size / c.rowsPerCell);
  grid.items = Binning::Of(size, size / c.itemsPerCell);
  ASSERT_EQ(grid.rows.perCell, c.rowsPerCell);
  ASSERT_EQ(grid.items.perCell, c.itemsPerCell);
  PictureTile tile;
  tile.rows = c.rows;
  tile.items = c.items;
  EXPECT_EQ(TileRects(tile, layout, grid), c.expected);
}

// Blocks are expected row run by row run, from left to right, whatever order the items come in: 9
// 8 3 gives column 3, then columns 8 and 9 as one block.
const RectsCase kRectsCases[] = {
    {"Contiguous", {2, 3, 4}, {5, 6}, 1, 1, {{5, 2, 2, 3}}},
    {"ItemsInTwoRuns", {0, 1}, {1, 2, 7}, 1, 1, {{1, 0, 2, 2}, {7, 0, 1, 2}}},
    {"RowsAndItemsInTwoRunsEach", {0, 5}, {3, 9}, 1, 1,
     {{3, 0, 1, 1}, {9, 0, 1, 1}, {3, 5, 1, 1}, {9, 5, 1, 1}}},
    {"ItemsGivenOutOfOrder", {4}, {9, 8, 3}, 1, 1, {{3, 4, 1, 1}, {8, 4, 2, 1}}},
    // Rows 1 and 2 fall into neighbouring cells of two rows: one block.
    {"BinnedNeighboursMerge", {1, 2}, {0}, 2, 1, {{0, 0, 1, 2}}},
    {"BinnedSameCellOnce", {0, 1}, {4, 5}, 2, 2, {{2, 0, 1, 1}}},
    {"BinnedGapStays", {0, 5}, {0}, 2, 1, {{0, 0, 1, 1}, {0, 2, 1, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TileRectsOf, testing::ValuesIn(kRectsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
