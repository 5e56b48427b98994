/*
 * Replays path data with a pen and collects the cells its horizontal runs cross. Cells covered
 * twice stay in the result twice, so an overlap shows up in a comparison.
 */
#include "PathCells.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace pathcells {

std::vector<Cell> CellsOfPath(const std::string& data) {
  std::istringstream in(data);
  std::vector<Cell> cells;
  double x = 0;
  double y = 0;
  char command = 0;
  while (in >> command) {
    double first = 0;
    double second = 0;
    // A missing number makes the condition false, and the command falls through to the throw.
    if (command == 'M' && in >> first >> second) {
      x = first;
      y = second;
    } else if (command == 'm' && in >> first >> second) {
      x += first;
      y += second;
    } else if (command == 'h' && in >> first && first > 0) {
      for (double col = x; col < x + first; ++col)
        cells.emplace_back(static_cast<uint32_t>(std::floor(y)), static_cast<uint32_t>(col));
      // The pen ends after the run, so "M 0 0.5 h 2 m 1 0 h 1" covers columns 0, 1 and 3 of row 0.
      x += first;
    } else {
      throw std::runtime_error("unexpected path data near '" + std::string(1, command) + "'");
    }
  }
  std::sort(cells.begin(), cells.end());
  return cells;
}

}  // namespace pathcells
