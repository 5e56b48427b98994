#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MiniXml.h"
#include "PathCells.h"

namespace picturereading {

// The set cells of a picture by the grey value of the path that draws them; fails the test
// for a path that is not grey.
std::map<uint32_t, std::vector<pathcells::Cell>> CellsByGrey(const minixml::Element& svg);
// The legend entries, each with its wrapped lines joined by blanks.
std::vector<std::string> LegendTexts(const minixml::Element& svg);

}  // namespace picturereading
