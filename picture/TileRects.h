#pragma once
#include <cstdint>
#include <vector>

#include "picture/CellGrid.h"
#include "picture/MatrixLayout.h"
#include "picture/PictureData.h"

// A block of cells: columns col .. col+cols-1 of cell rows row .. row+rows-1.
struct CellRect {
  uint32_t col = 0;
  uint32_t row = 0;
  uint32_t cols = 0;
  uint32_t rows = 0;

  bool operator==(const CellRect&) const = default;
};

// The blocks that cover a tile once the matrix is reordered and binned: one per pair of a run
// of its rows and a run of its items, runs merged where they share or touch a cell.
std::vector<CellRect> TileRects(const PictureTile& tile, const MatrixLayout& layout,
                                const CellGrid& grid);
