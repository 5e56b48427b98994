#pragma once
#include <cstdint>
#include <string>

#include "picture/PictureData.h"

// Large databases are binned down to at most this many cells each way, which keeps the file
// to a few megabytes and quick to open in a browser.
constexpr uint32_t kMaxPictureCells = 1000;

// The SVG document of the picture: the reordered matrix in grey (a binned cell's shade is its
// density), each tile as a group of translucent coloured rectangles over it, in the matrix's
// cell coordinates, and below a legend with each tile's items, support and area.
std::string RenderSvgPicture(const PictureData& data, uint32_t maxCells = kMaxPictureCells);
