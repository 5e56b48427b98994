/*
 * Divides each side of the matrix into equal runs of positions and counts the set entries that
 * fall into each pair of runs. Rows and items are binned separately, after the layout has mapped
 * them to positions.
 */
#include "picture/CellGrid.h"

#include <algorithm>

Binning Binning::Of(uint32_t count, uint32_t maxCells) {
  Binning binning;
  binning.count = count;
  // Rounded up: 2500 positions in at most 1000 cells give 3 per cell and 834 cells. An empty side
  // gets 1 per cell and 0 cells.
  binning.perCell = std::max<uint32_t>(1, (count + maxCells - 1) / std::max<uint32_t>(1, maxCells));
  binning.cells = (count + binning.perCell - 1) / binning.perCell;
  return binning;
}

uint32_t Binning::SizeOf(uint32_t cell) const {
  // The last of those 834 cells starts at 2499 and holds 1 position. Density divides by this real
  // size, so a short edge cell does not look too pale.
  const uint64_t start = static_cast<uint64_t>(cell) * perCell;
  return static_cast<uint32_t>(std::min<uint64_t>(perCell, count - start));
}

double CellGrid::Density(uint32_t cellRow, uint32_t cellCol) const {
  const double entries = static_cast<double>(rows.SizeOf(cellRow)) * items.SizeOf(cellCol);
  return ones[static_cast<size_t>(cellRow) * items.cells + cellCol] / entries;
}

CellGrid CountCells(const PictureData& data, const MatrixLayout& layout, uint32_t maxCells) {
  CellGrid grid;
  grid.rows = Binning::Of(static_cast<uint32_t>(data.rows.size()), maxCells);
  grid.items = Binning::Of(data.numItems, maxCells);
  grid.ones.assign(static_cast<size_t>(grid.rows.cells) * grid.items.cells, 0);
  for (uint32_t r = 0; r < data.rows.size(); ++r) {
    const size_t rowStart =
        static_cast<size_t>(grid.rows.CellOf(layout.rowPosition[r])) * grid.items.cells;
    for (uint32_t item : data.rows[r]) ++grid.ones[rowStart + grid.items.CellOf(layout.itemPosition[item])];
  }
  return grid;
}
