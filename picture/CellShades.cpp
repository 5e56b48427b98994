/*
 * Turns cell densities into a few grey levels and writes the cells as one SVG path per level. The
 * grid is scanned row by row, and each run of equal level is appended to that level's text, with a
 * pen per level remembering where its last run ended.
 */
#include "picture/CellShades.h"

#include <algorithm>
#include <cmath>

#include "picture/TextAppend.h"

namespace {

// The pen of one shade's path: where the last run ended.
struct Pen {
  bool started = false;
  int64_t x = 0;
  int64_t y = 0;
};

// A run of 3 cells from column 2 in row 0 gives "M2 0.5h3"; a next one of 2 cells from column 0 in
// row 1 adds "m-5 1h2". Relative moves are whole numbers, so the half row of the first move
// carries on.
void AppendRun(std::string& data, Pen& pen, uint32_t col, uint32_t row, uint32_t cols) {
  if (!pen.started) {
    Append(data, "M", std::to_string(col), " ", std::to_string(row), ".5");
    pen.started = true;
  } else {
    Append(data, "m", std::to_string(col - pen.x), " ", std::to_string(row - pen.y));
  }
  Append(data, "h", std::to_string(cols));
  pen.x = static_cast<int64_t>(col) + cols;
  pen.y = row;
}

}  // namespace

uint32_t ShadeLevel(double density) {
  if (density <= 0) return 0;
  // Rounding up gives 0.01 level 1 and 0.5 level 4 of 8.
  const auto level = static_cast<uint32_t>(std::ceil(density * kShadeLevels));
  return std::clamp<uint32_t>(level, 1, kShadeLevels);
}

uint32_t GreyOfLevel(uint32_t level) {
  constexpr uint32_t lightest = 220;
  constexpr uint32_t darkest = 100;
  // Needs a level of at least 1: level 1 gives 220, level 2 gives 203 and level 8 gives 100.
  return lightest - (level - 1) * (lightest - darkest) / (kShadeLevels - 1);
}

std::vector<ShadePath> CellShadePaths(const CellGrid& grid) {
  // Indexed by level; slot 0 stays empty because blank cells are not drawn.
  std::vector<std::string> data(kShadeLevels + 1);
  std::vector<Pen> pens(kShadeLevels + 1);
  for (uint32_t row = 0; row < grid.rows.cells; ++row) {
    uint32_t col = 0;
    while (col < grid.items.cells) {
      const uint32_t level = ShadeLevel(grid.Density(row, col));
      uint32_t end = col + 1;
      while (end < grid.items.cells && ShadeLevel(grid.Density(row, end)) == level) ++end;
      if (level > 0) AppendRun(data[level], pens[level], col, row, end - col);
      col = end;
    }
  }
  std::vector<ShadePath> paths;
  for (uint32_t level = 1; level <= kShadeLevels; ++level)
    if (!data[level].empty()) paths.push_back({GreyOfLevel(level), std::move(data[level])});
  return paths;
}
