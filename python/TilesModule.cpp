/*
 * Defines the extension module _tiles: importing it sets the docstring and version, then runs the
 * registration steps, library errors first and mine() last.
 */
#include <pybind11/pybind11.h>

#include "DatabaseBinding.h"
#include "LibraryErrors.h"
#include "TilesBinding.h"
#include "support/Version.h"

PYBIND11_MODULE(_tiles, module) {
  module.doc() =
      "Mines large tiles from transaction databases: item sets with the rows that contain "
      "all their items, where area = support x length.\n\n"
      "    tiles.mine('shop.dat', min_area=24).to_pandas()\n";
  module.attr("__version__") = TilesVersion();
  RegisterLibraryErrors(module);
  BindDatabase(module);
  BindTiles(module);
}
