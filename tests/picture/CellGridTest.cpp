/*
 * Checks the steps from a matrix to its shaded cells: positions are grouped into a limited number
 * of cells, the ones in each cell become a density, the density a shade level, and cells of equal
 * shade one path. The later tests fill a CellGrid by hand, so path building is checked without
 * counting. PathCells turns the path data back into cells for comparison.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "PathCells.h"
#include "picture/CellGrid.h"
#include "picture/CellShades.h"

namespace {

struct BinningCase {
  uint32_t count;
  uint32_t maxCells;
  uint32_t perCell;
  uint32_t cells;
  uint32_t lastCellSize;
};

void PrintTo(const BinningCase& c, std::ostream* os) {
  *os << c.count << " in at most " << c.maxCells;
}

class BinningOf : public testing::TestWithParam<BinningCase> {};

TEST_P(BinningOf, FewestPositionsPerCellWithinTheLimit) {
  const BinningCase& c = GetParam();
  const Binning binning = Binning::Of(c.count, c.maxCells);
  EXPECT_EQ(binning.perCell, c.perCell);
  EXPECT_EQ(binning.cells, c.cells);
  // Without cells there is no last one, and c.cells - 1 would wrap around to the largest uint32_t.
  if (c.cells > 0) {
    EXPECT_EQ(binning.SizeOf(c.cells - 1), c.lastCellSize);
  }
  EXPECT_LE(binning.cells, c.maxCells);
}

// For 8124 positions, 8 per cell would need 1016 cells, so it takes 9: 902 full cells hold 8118
// and the last holds the other 6.
const BinningCase kBinningCases[] = {
    {0, 1000, 1, 0, 0},       {7, 1000, 1, 7, 1},        {1000, 1000, 1, 1000, 1},
    {1001, 1000, 2, 501, 1},  {8124, 1000, 9, 903, 6},   {88162, 1000, 89, 991, 52},
    {5, 2, 3, 2, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, BinningOf, testing::ValuesIn(kBinningCases));

// Rows {0,1,2} and {2} over three items, two cells wide: the first cell holds items 0 and 1,
// the second item 2 alone, so a set entry there is a full cell.
TEST(CountCells, DensityOverTheEntriesTheCellReallyHolds) {
  PictureData data;
  data.numItems = 3;
  data.rows = {{0, 1, 2}, {2}};
  // The last two lists invert the first two: 2, 0, 1 puts item 2 at position 0, so entry 2 of 1,
  // 2, 0 is 0.
  const MatrixLayout layout{{0, 1}, {2, 0, 1}, {0, 1}, {1, 2, 0}};
  const CellGrid grid = CountCells(data, layout, 2);
  ASSERT_EQ(grid.rows.cells, 2u);
  ASSERT_EQ(grid.items.cells, 2u);
  // Item 2 sits at position 0 now: cell column 0 holds items 2 and 0, column 1 item 1.
  EXPECT_DOUBLE_EQ(grid.Density(0, 0), 1.0);
  // The last column is one item wide: one entry set out of one gives 1.0, where dividing by the
  // full width of two would give 0.5.
  EXPECT_DOUBLE_EQ(grid.Density(0, 1), 1.0);
  EXPECT_DOUBLE_EQ(grid.Density(1, 0), 0.5);
  EXPECT_DOUBLE_EQ(grid.Density(1, 1), 0.0);
}

TEST(ShadeLevel, EmptyIsBlankAnyEntryShowsDenserIsDarker) {
  EXPECT_EQ(ShadeLevel(0.0), 0u);
  EXPECT_EQ(ShadeLevel(1e-6), 1u);
  EXPECT_EQ(ShadeLevel(0.5), kShadeLevels / 2);
  EXPECT_EQ(ShadeLevel(1.0), kShadeLevels);
  // Starts at 2 because each level is compared with the one below, and level 0 is the blank one.
  for (uint32_t level = 2; level <= kShadeLevels; ++level)
    EXPECT_LT(GreyOfLevel(level), GreyOfLevel(level - 1));
  EXPECT_LT(GreyOfLevel(1), 255u);
}

TEST(CellShadePaths, EachShadeCoversExactlyItsCells) {
  // Per cell: 4 entries (one row x four items); ones 4 = full, 2 = half, 0 = blank.
  CellGrid grid;
  grid.rows = {3, 1, 3};
  grid.items = {16, 4, 4};
  // Row by row, four cells to a row, so index 4 is row 1, column 0.
  grid.ones = {4, 4, 0, 4,
               0, 2, 2, 4,
               2, 0, 0, 0};
  const std::vector<ShadePath> paths = CellShadePaths(grid);
  ASSERT_EQ(paths.size(), 2u);
  using pathcells::Cell;
  EXPECT_EQ(paths[0].grey, GreyOfLevel(ShadeLevel(0.5)));
  EXPECT_EQ(pathcells::CellsOfPath(paths[0].data), (std::vector<Cell>{{1, 1}, {1, 2}, {2, 0}}));
  EXPECT_EQ(paths[1].grey, GreyOfLevel(kShadeLevels));
  EXPECT_EQ(pathcells::CellsOfPath(paths[1].data),
            (std::vector<Cell>{{0, 0}, {0, 1}, {0, 3}, {1, 3}}));
}

TEST(CellShadePaths, EmptyGridHasNoPaths) {
  CellGrid grid;
  grid.rows = Binning::Of(2, 1000);
  grid.items = Binning::Of(3, 1000);
  // Two rows and three items fit the limit with one position per cell, which makes 2 x 3 = 6
  // counts.
  grid.ones.assign(6, 0);
  EXPECT_TRUE(CellShadePaths(grid).empty());
}

}  // namespace
