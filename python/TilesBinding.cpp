#include "TilesBinding.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <memory>
#include <string>

#include "DataInput.h"
#include "MineKeywords.h"
#include "MiningResult.h"
#include "config/Settings.h"

namespace py = pybind11;

namespace {

// One tile as Python holds it: a value of its own, independent of the Tiles it came from.
struct TileValue {
  py::tuple items;
  uint32_t support;
  uint64_t area;
};

TileValue TileAt(const MiningResult& result, py::ssize_t index) {
  const auto count = static_cast<py::ssize_t>(result.tiles.Count());
  if (index < 0) index += count;
  if (index < 0 || index >= count) throw py::index_error("tiles: tile index out of range");
  const auto i = static_cast<size_t>(index);
  return TileValue{result.ItemsOf(i), result.tiles.Support(i), result.tiles.Area(i)};
}

py::object ToPandas(const MiningResult& result) {
  const size_t count = result.tiles.Count();
  py::list items(count);
  py::array_t<int64_t> lengths(static_cast<py::ssize_t>(count));
  py::array_t<int64_t> supports(static_cast<py::ssize_t>(count));
  py::array_t<int64_t> areas(static_cast<py::ssize_t>(count));
  auto length = lengths.mutable_unchecked<1>();
  auto support = supports.mutable_unchecked<1>();
  auto area = areas.mutable_unchecked<1>();
  for (size_t i = 0; i < count; ++i) {
    const auto row = static_cast<py::ssize_t>(i);
    items[i] = result.ItemsOf(i);
    length(row) = static_cast<int64_t>(result.tiles.Items(i).size());
    support(row) = result.tiles.Support(i);
    area(row) = static_cast<int64_t>(result.tiles.Area(i));
  }
  py::dict columns;
  columns["items"] = items;
  columns["length"] = lengths;
  columns["support"] = supports;
  columns["area"] = areas;
  return py::module_::import("pandas").attr("DataFrame")(columns);
}

std::string TileRepr(const TileValue& tile) {
  return "Tile(items=" + py::repr(tile.items).cast<std::string>() +
         ", support=" + std::to_string(tile.support) + ", area=" + std::to_string(tile.area) + ")";
}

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

std::string MineDoc() {
  // A first line "name(arguments)" and "--" give the function its inspect.signature().
  return "mine(data, *, " + MineKeywordsSignature() + "verbose=False)\n--\n" + kMineDoc +
         MineKeywordsDoc() +
         "    verbose=False: print the library's progress lines to standard output\n\n"
         "Bad arguments raise TypeError or ValueError, failures of the library tiles.Error; "
         "Ctrl-C stops the search and raises KeyboardInterrupt.\n";
}

void BindTile(py::module_& module) {
  py::class_<TileValue>(module, "Tile", "A tile: its items, support (rows) and area.")
      .def(py::init([](py::iterable items, uint32_t support, uint64_t area) {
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
      .def(
          "__eq__",
          [](const TileValue& a, const TileValue& b) {
            return a.support == b.support && a.area == b.area && a.items.equal(b.items);
          },
          py::is_operator())
      .def("__repr__", &TileRepr);
}

py::list TileSlice(const MiningResult& result, const py::slice& slice) {
  size_t start, stop, step, length;
  if (!slice.compute(result.tiles.Count(), &start, &stop, &step, &length))
    throw py::error_already_set();
  py::list tiles;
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
  tilesClass
      .def("__len__", [](const MiningResult& result) { return result.tiles.Count(); })
      .def("__getitem__", &TileAt, py::arg("index"))
      .def("__getitem__", &TileSlice, py::arg("slice"))
      .def_property_readonly(
          "database", [](const MiningResult& result) { return result.source; },
          "The tiles.Database that was mined")
      .def("to_pandas", &ToPandas,
           "A pandas DataFrame with one row per tile and the columns items (a tuple), "
           "length, support and area.")
      .def(
          "write",
          [](const MiningResult& result, py::handle path, py::handle format) {
            const Setting& formats = *FindSetting("format");
            result.WriteFile(PathText(path), SettingText(formats, "format", format));
          },
          py::arg("path"), py::kw_only(), py::arg("format") = "txt",
          "Writes the file the command line writes for the same database and settings: "
          "format 'txt' the pattern file, 'csv' or 'jsonl' one record per tile.")
      .def(
          "to_svg",
          [](const MiningResult& result, py::handle path) {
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
  py::options options;
  // The docstring's first line gives the keyword arguments that **keywords stands for.
  options.disable_function_signatures();
  module.def("mine", &Mine, py::arg("data"), MineDoc().c_str());
}
