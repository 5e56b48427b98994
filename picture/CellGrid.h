#pragma once
#include <cstdint>
#include <vector>

#include "picture/MatrixLayout.h"
#include "picture/PictureData.h"

// How many consecutive positions one cell takes along one side of the matrix.
struct Binning {
  uint32_t count = 0;    // positions (rows or items)
  uint32_t perCell = 1;  // positions per cell; the last cell may hold fewer
  uint32_t cells = 0;

  // Fewest positions per cell that keep the side at or below maxCells cells.
  static Binning Of(uint32_t count, uint32_t maxCells);
  uint32_t CellOf(uint32_t position) const { return position / perCell; }
  uint32_t SizeOf(uint32_t cell) const;
};

// The reordered matrix downsampled to cells: how many of the entries in each cell are set.
struct CellGrid {
  Binning rows;
  Binning items;
  std::vector<uint32_t> ones;  // row-major, rows.cells x items.cells

  // Set entries over all entries of the cell, 0 to 1.
  double Density(uint32_t cellRow, uint32_t cellCol) const;
};

CellGrid CountCells(const PictureData& data, const MatrixLayout& layout, uint32_t maxCells);
