#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pathcells {

using Cell = std::pair<uint32_t, uint32_t>;  // cell row, cell column

// The cells a cell path covers: it may hold only "M x y", "m dx dy" and "h w", each run
// "h w" covering w cells of the row its pen is in. Sorted; throws on other path data.
std::vector<Cell> CellsOfPath(const std::string& data);

}  // namespace pathcells
