#pragma once
#include <cstdint>
#include <string>

#include "picture/PictureData.h"

// Large databases are binned down to at most maxCells cells each way, which keeps the file to
// a few megabytes and quick to open in a browser. Data whose cells still make a document
// larger than maxBytes (shades that change from cell to cell) are binned coarser until it
// fits, as far as the legend leaves room.
struct PictureLimits {
  uint32_t maxCells = 1000;
  size_t maxBytes = 4'500'000;
};

// The SVG document of the picture: the reordered matrix in grey (a binned cell's shade is its
// density), each tile as a group of translucent coloured rectangles over it, in the matrix's
// cell coordinates, and below a legend with each tile's items, support and area.
std::string RenderSvgPicture(const PictureData& data, const PictureLimits& limits = {});
