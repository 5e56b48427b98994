/*
 * Exposes mining to Python: mine() returns a Tiles object that shares ownership of a MiningResult,
 * and indexing or slicing it builds Tile values on demand. Exports such as to_pandas, write and
 * to_svg are thin lambdas that check their arguments and pass on to the result. The docstring of
 * mine() is assembled when the module is loaded, from fixed text and the settings table. BindTile
 * runs before the Tiles class is defined, so that generated signatures can name Tile as a Python
 * type.
 */
#include "TilesBinding.h"

#include <cstdint>
#include <memory>
#include <string>

#include "DataInput.h"
#include "MineKeywords.h"
#include "MiningResult.h"
#include "TilesFrame.h"
#include "config/Settings.h"

namespace py = pybind11;

namespace {

// One tile as Python holds it: a value of its own, independent of the Tiles it came from.
struct TileValue {
  py::tuple items;
  uint32_t support;
  uint64_t area;
  py::object rows = py::none();  // a tuple when mining kept the rows
};

// A negative index counts from the end: with 5 tiles, -1 becomes 4, while -6 becomes -1 and is
// refused.
TileValue TileAt(const MiningResult& result, py::ssize_t index) {
  const auto count = static_cast<py::ssize_t>(result.tiles.Count());
  if (index < 0) index += count;
  // Iteration relies on this IndexError too: Tiles defines no __iter__, so Python calls
  // __getitem__ with 0, 1, 2 and so on until it is raised.
  if (index < 0 || index >= count) throw py::index_error("tiles: tile index out of range");
  const auto i = static_cast<size_t>(index);
  // Items and rows are built anew on each access, so fetching the same tile twice gives equal but
  // separate Tile objects.
  return TileValue{result.ItemsOf(i), result.tiles.Support(i), result.tiles.Area(i),
                   result.RowsOf(i)};
}

// Uses the constructor's own argument names; the rows are left out, as the constructor does not
// take them.
std::string TileRepr(const TileValue& tile) {
  return "Tile(items=" + py::repr(tile.items).cast<std::string>() +
         ", support=" + std::to_string(tile.support) + ", area=" + std::to_string(tile.area) + ")";
}

// The newline that opens this text matters: with the "--" line before it, it completes the blank
// line that CPython looks for at the end of a signature. The closing newline lets the keyword
// lines follow directly.
const char* kMineDoc = R"(
Mines the tiles of `data`: the item sets whose area, support (rows holding all the
items) times length, reaches min_area. The tiles are those the command line writes for
the same database and settings, in the same order.

data: a path to a database file (.dat or .db, optionally gzip-compressed .gz), a
tiles.Database, an iterable of iterables of non-negative ints (one per transaction), or a
0/1 numpy array or pandas DataFrame whose columns are the items (a DataFrame's column
labels become the items).

Keyword arguments, with their defaults:
)";

// keep_rows and verbose are written out by hand, because Mine takes them from the keywords before
// the settings table is consulted.
std::string MineDoc() {
  // A first line "name(arguments)" and "--" give the function its inspect.signature().
  return "mine(data, *, " + MineKeywordsSignature() + "keep_rows=False, verbose=False)\n--\n" +
         kMineDoc + MineKeywordsDoc() +
         "    keep_rows=False: keep the rows of each tile, for Tile.rows and a rows column\n"
         "    verbose=False: print the library's progress lines to sys.stdout\n\n"
         "Bad arguments raise TypeError or ValueError, failures of the library tiles.Error; "
         "Ctrl-C stops the search and raises KeyboardInterrupt.\n";
}

void BindTile(py::module_& module) {
  py::class_<TileValue>(module, "Tile", "A tile: its items, support (rows) and area.")
      .def(py::init([](py::iterable items, uint32_t support, uint64_t area) {
             // Accepts any iterable by turning it into a tuple; `rows` keeps its default None. The
             // area is stored as given, not computed.
             return TileValue{py::tuple(items), support, area};
           }),
           py::arg("items"), py::arg("support"), py::arg("area"))
      .def_readonly("items", &TileValue::items,
                    "The items: input values ascending when translated, otherwise internal "
                    "codes in search order; a DataFrame's column labels")
      .def_readonly("support", &TileValue::support, "The number of rows holding every item")
      .def_readonly("area", &TileValue::area, "support x length")
      .def_property_readonly("length", [](const TileValue& tile) { return tile.items.size(); },
                             "The number of items")
      .def_readonly("rows", &TileValue::rows,
                    "The indexes of the rows holding every item, ascending from 0, when mine() "
                    "was called with keep_rows=True; else None")
      .def(
          "__eq__",
          [](const TileValue& a, const TileValue& b) {
            // Rows are not compared, so a tile mined with keep_rows=True can equal one mined
            // without. Items compare as tuples, so their order counts. With py::is_operator,
            // comparing to an object of another type gives False instead of a TypeError.
            return a.support == b.support && a.area == b.area && a.items.equal(b.items);
          },
          py::is_operator())
      .def("__repr__", &TileRepr);
}

// Returns a plain list of Tile values rather than another Tiles, so it does not keep the mining
// result alive.
py::list TileSlice(const MiningResult& result, const py::slice& slice) {
  size_t start, stop, step, length;
  // Fails with the Python error already set, for instance for a step of 0.
  if (!slice.compute(result.tiles.Count(), &start, &stop, &step, &length))
    throw py::error_already_set();
  py::list tiles;
  // A negative step arrives as a huge unsigned number, and the sum wraps round to the right index:
  // for [::-1] over 5 tiles, start is 4 and k = 1 gives 3.
  for (size_t k = 0; k < length; ++k)
    tiles.append(TileAt(result, static_cast<py::ssize_t>(start + k * step)));
  return tiles;
}

}  // namespace

void BindTiles(py::module_& module) {
  BindTile(module);
  py::class_<MiningResult, std::shared_ptr<MiningResult>> tilesClass(
      module, "Tiles",
      "The tiles of one mining call, a sequence of Tile in the pattern file's order.");
  // The two __getitem__ overloads are tried in this order: a slice does not convert to an integer
  // index, so it falls through to TileSlice.
  tilesClass
      .def("__len__", [](const MiningResult& result) { return result.tiles.Count(); })
      .def("__getitem__", &TileAt, py::arg("index"))
      .def("__getitem__", &TileSlice, py::arg("slice"))
      .def_property_readonly(
          "database", [](const MiningResult& result) { return result.source; },
          "The tiles.Database that was mined")
      .def(
          "to_pandas",
          [](const MiningResult& result, bool relative, bool frozensets) {
            return TilesFrame(result, FrameOptions{relative, frozensets});
          },
          py::kw_only(), py::arg("relative") = false, py::arg("frozensets") = false,
          "A pandas DataFrame with one row per tile and the columns items (a tuple, or a "
          "frozenset with frozensets=True), length, support and area; relative=True adds "
          "relative_support (support / rows of the database), keep_rows=True of mine() a "
          "column rows.")
      .def("_repr_html_", &TilesHtml)
      .def(
          "write",
          [](const MiningResult& result, py::handle path, py::handle format) {
            // The settings table must have a "format" row, as the pointer is dereferenced here and
            // for the default below. SettingText raises on a bad format before WriteFile is
            // entered.
            const Setting& formats = *FindSetting("format");
            result.WriteFile(PathText(path), SettingText(formats, "format", format));
          },
          py::arg("path"), py::kw_only(),
          py::arg("format") = std::string(FindSetting("format")->fileDefault),
          "Writes the file the command line writes for the same database and settings: "
          "format 'txt' the pattern file, 'csv' or 'jsonl' one record per tile.")
      .def(
          "to_svg",
          [](const MiningResult& result, py::handle path) {
            // WritePicture searches the database again, so this call can take as long as mining
            // did.
            result.WritePicture(PathText(path));
          },
          py::arg("path"),
          "Writes an SVG picture of the best picture_tiles tiles (see mine) over the "
          "database, the one the command line's --svg writes.")
      .def("__repr__", [](const MiningResult& result) {
        return "<tiles.Tiles of " + std::to_string(result.tiles.Count()) + " tiles>";
      });
  // Indexing and len() make it a sequence; registering says so to isinstance().
  py::module_::import("collections.abc").attr("Sequence").attr("register")(tilesClass);
  // The options hold until this object is destroyed at the end of the function. Created after the
  // class definitions, it leaves their generated signatures alone.
  py::options options;
  // The docstring's first line gives the keyword arguments that **keywords stands for.
  options.disable_function_signatures();
  // pybind11 keeps its own copy of the docstring, so the temporary string may end with this
  // statement.
  module.def("mine", &Mine, py::arg("data"), MineDoc().c_str());
}
