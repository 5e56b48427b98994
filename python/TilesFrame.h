#pragma once
#include <pybind11/pybind11.h>

struct MiningResult;

// What to_pandas() adds to the columns items, length, support and area.
struct FrameOptions {
  bool relative = false;    // relative_support: support / rows of the database
  bool frozensets = false;  // items as frozenset instead of tuple
};

// A pandas DataFrame of the tiles, one row per tile in their order; with the rows of each tile
// (a tuple) as column `rows` when mining kept them.
pybind11::object TilesFrame(const MiningResult& result, const FrameOptions& options);

// An HTML table of the first tiles and the totals, for notebooks.
std::string TilesHtml(const MiningResult& result);
