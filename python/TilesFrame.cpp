/*
 * Builds the pandas and HTML views of a mining result. TilesFrame fills one numpy array per column
 * through a callback on the tile index and hands the arrays to pandas; TilesHtml writes the first
 * few tiles and the totals as text, without pandas. Both leave the result as it is, and both need
 * the GIL because they create Python objects.
 */
#include "TilesFrame.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ItemObjects.h"
#include "MiningResult.h"
#include "db/Database.h"

namespace py = pybind11;

namespace {

// A one-dimensional object array that takes over the new references `make(i)` returns.
template <class Make>
py::array ObjectColumn(size_t count, Make&& make) {
  py::array column(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)});
  auto** cells = static_cast<PyObject**>(column.mutable_data());
  for (size_t i = 0; i < count; ++i) {
    PyObject* made = make(i);
    // The cells filled so far belong to the array, which releases them as the exception unwinds.
    if (made == nullptr) throw py::error_already_set();
    // Drops whatever the new array held in the cell, null included, and stores `made` without
    // taking another reference.
    Py_XSETREF(cells[i], made);
  }
  return column;
}

// Each result is converted to Value on assignment. A count of 0 still gives a column of the right
// dtype.
template <class Value, class Read>
py::array_t<Value> NumberColumn(size_t count, Read&& read) {
  py::array_t<Value> column(static_cast<py::ssize_t>(count));
  Value* cells = column.mutable_data();
  for (size_t i = 0; i < count; ++i) cells[i] = read(i);
  return column;
}

}  // namespace

py::object TilesFrame(const MiningResult& result, const FrameOptions& options) {
  const MinedTiles& tiles = result.tiles;
  const size_t count = tiles.Count();
  // Made once for the whole frame, whereas ItemsOf makes one for every tile.
  const ItemObjects objects(result.source, result.miner->GetTranslate());
  py::dict columns;
  columns["items"] = ObjectColumn(count, [&](size_t i) {
    const std::span<const uint32_t> items = tiles.Items(i);
    py::tuple tuple = objects.Tuple(items.data(), items.size());
    // Either branch must yield a reference that ObjectColumn can own: PyFrozenSet_New makes a new
    // one and the tuple dies with the lambda, while release() gives up the tuple's own.
    return options.frozensets ? PyFrozenSet_New(tuple.ptr()) : tuple.release().ptr();
  });
  // The dict keeps insertion order, so the order of these statements is the order of the columns.
  columns["length"] = NumberColumn<int64_t>(count, [&](size_t i) { return tiles.Items(i).size(); });
  columns["support"] = NumberColumn<int64_t>(count, [&](size_t i) { return tiles.Support(i); });
  columns["area"] = NumberColumn<int64_t>(count, [&](size_t i) { return tiles.Area(i); });
  if (options.relative) {
    // A double, so that the division below is not an integer one: support 3 in 4 rows gives 0.75.
    const double rows = result.source.database->GetNumRows();
    columns["relative_support"] =
        NumberColumn<double>(count, [&](size_t i) { return tiles.Support(i) / rows; });
  }
  if (result.rows)
    columns["rows"] = ObjectColumn(count, [&](size_t i) { return result.RowsOf(i).release().ptr(); });
  // Asks pandas not to copy the arrays, which nothing else uses after this.
  return py::module_::import("pandas").attr("DataFrame")(columns, py::arg("copy") = false);
}

namespace {

constexpr size_t kHtmlRows = 10;

// Takes str() of the value first, then escapes it, so that a label containing "<" shows as text.
std::string Escaped(const py::handle& value) {
  return py::module_::import("html").attr("escape")(py::str(value)).cast<std::string>();
}

}  // namespace

std::string TilesHtml(const MiningResult& result) {
  const MinedTiles& tiles = result.tiles;
  std::string html =
      "<table><thead><tr><th></th><th>items</th><th>length</th><th>support</th><th>area</th>"
      "</tr></thead><tbody>";
  for (size_t i = 0; i < tiles.Count() && i < kHtmlRows; ++i)
    html += "<tr><th>" + std::to_string(i) + "</th><td>" + Escaped(result.ItemsOf(i)) +
            "</td><td>" + std::to_string(tiles.Items(i).size()) + "</td><td>" +
            std::to_string(tiles.Support(i)) + "</td><td>" + std::to_string(tiles.Area(i)) +
            "</td></tr>";
  // With 12 tiles, rows 0 to 9 are followed by this ellipsis; with exactly 10 there is none.
  if (tiles.Count() > kHtmlRows) html += "<tr><td colspan=\"5\">&hellip;</td></tr>";
  return html + "</tbody></table><p>" + std::to_string(tiles.Count()) + " tiles of area &ge; " +
         std::to_string(result.miner->GetMinArea()) + " in " +
         std::to_string(result.source.database->GetNumRows()) + " rows of " +
         Escaped(py::str(result.source.dbname)) + "</p>";
}
