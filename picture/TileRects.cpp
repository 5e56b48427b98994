/*
 * Turns a tile into rectangles of grid cells. Rows and items are each mapped to cells through
 * their layout positions and merged into runs, and each pair of a row run and an item run gives
 * one block. A tile without rows or without items gives none.
 */
#include "picture/TileRects.h"

#include <algorithm>

namespace {

struct CellRun {
  uint32_t first;
  uint32_t count;
};

// The runs of cells that hold the given elements, placed by `positionOf`.
std::vector<CellRun> CellRuns(const std::vector<uint32_t>& elements,
                              const std::vector<uint32_t>& positionOf, const Binning& binning) {
  std::vector<uint32_t> cells;
  cells.reserve(elements.size());
  for (uint32_t element : elements) cells.push_back(binning.CellOf(positionOf[element]));
  std::sort(cells.begin(), cells.end());
  std::vector<CellRun> runs;
  for (uint32_t cell : cells) {
    // Relies on the sort: `cell` is never below the last run's start. Cells 2, 3, 3, 5 give {2, 2}
    // and {5, 1}: 3 touches the run, the second 3 leaves its count at 2, and 5 lies beyond 2 + 2.
    if (!runs.empty() && cell <= runs.back().first + runs.back().count) {
      runs.back().count = cell - runs.back().first + 1;
      continue;
    }
    runs.push_back({cell, 1});
  }
  return runs;
}

}  // namespace

std::vector<CellRect> TileRects(const PictureTile& tile, const MatrixLayout& layout,
                                const CellGrid& grid) {
  const std::vector<CellRun> rowRuns = CellRuns(tile.rows, layout.rowPosition, grid.rows);
  const std::vector<CellRun> itemRuns = CellRuns(tile.items, layout.itemPosition, grid.items);
  std::vector<CellRect> rects;
  rects.reserve(rowRuns.size() * itemRuns.size());
  for (const CellRun& rowRun : rowRuns)
    for (const CellRun& itemRun : itemRuns)
      rects.push_back({itemRun.first, rowRun.first, itemRun.count, rowRun.count});
  return rects;
}
