#pragma once
#include <pybind11/pybind11.h>

// tiles.Tile, tiles.Tiles and tiles.mine().
void BindTiles(pybind11::module_& module);
