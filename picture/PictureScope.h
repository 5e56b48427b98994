#pragma once
#include <string>

#include "picture/PictureData.h"

// Whether a picture shows only the rows and items its tiles touch: `scope` "tiles" or "all";
// "auto" picks "tiles" when the tiles touch under a tenth of the items, so that a few tiles of
// a wide sparse database are not a strip at its edge.
bool ShowsTilesOnly(const PictureData& data, const std::string& scope);

// Leaves out the rows and items no tile touches, keeping the order of the rest.
void KeepTilesOnly(PictureData& data);
