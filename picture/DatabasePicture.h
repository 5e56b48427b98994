#pragma once
#include <string>
#include <vector>

#include "picture/PictureData.h"
#include "search/Tile.h"

class Database;

// The picture's view of a mined database: its rows over the alphabet's columns and the
// given tiles (best first, items as internal codes). The legend lists each tile's items as
// the pattern file does: the input file's values, ascending, when `translate` is on, else the
// internal codes in search order.
PictureData MakePictureData(const Database& database, const std::vector<Tile>& tiles,
                            bool translate, const std::string& title);
