#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The colour of the tile at `index` (0 for the best): well-spread, strong hues.
std::string TileColour(size_t index);
// "#gggggg" for a grey of 0 (black) to 255 (white).
std::string GreyColour(uint32_t grey);
