#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "picture/CellGrid.h"

// The set cells of a grid as SVG path data, one path per grey shade: each horizontal run of
// cells of one shade is a line of stroke width 1 through the middle of its cell row, which a
// butt line cap turns into exactly the run's rectangle. Relative moves keep the text short.
struct ShadePath {
  uint32_t grey = 0;  // 0 black .. 255 white
  std::string data;
};

// Shades darken with density; a cell with any entry set gets at least the lightest one.
constexpr uint32_t kShadeLevels = 8;
uint32_t ShadeLevel(double density);
uint32_t GreyOfLevel(uint32_t level);

// Paths of the shades in use, lightest first.
std::vector<ShadePath> CellShadePaths(const CellGrid& grid);
