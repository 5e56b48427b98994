/*
 * Turns a two-dimensional 0/1 array or a DataFrame into packed transaction rows. Both are read
 * column by column: the dtype picks a reader, which lists the rows where the column holds 1. Those
 * lists are then transposed into rows of column indexes. A cell that is neither 0 nor 1 stops the
 * conversion with an error naming its column and row.
 */
#include "MatrixInput.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PythonInts.h"

namespace py = pybind11;

namespace {

// Per column, the rows whose cell is 1.
using HoldingRows = std::vector<std::vector<uint32_t>>;

uint32_t CheckedCount(size_t count, const char* what) {
  if (count > UINT32_MAX) throw py::value_error(std::string("tiles: too many ") + what);
  return static_cast<uint32_t>(count);
}

std::string Repr(py::handle value) { return py::repr(value).cast<std::string>(); }

[[noreturn]] void RaiseCellFault(const std::string& column, size_t row, py::handle cell) {
  throw py::value_error("tiles: column " + column + " holds " + Repr(cell) + " in row " +
                        std::to_string(row) + "; transactions are 0/1");
}

// A cell of an object column: 0 or 1 as a bool, an int or a float; nullopt for anything
// else, text included (which float() would read).
std::optional<bool> ObjectCell(py::handle cell) {
  if (PyBool_Check(cell.ptr())) return cell.ptr() == Py_True;
  // Text is refused before the numeric tests, so "1" does not count as 1.
  if (py::isinstance<py::str>(cell) || py::isinstance<py::bytes>(cell)) return std::nullopt;
  if (const std::optional<uint64_t> number = IntInRange(cell, 0, 1)) return *number == 1;
  const double value = PyFloat_AsDouble(cell.ptr());
  // PyFloat_AsDouble reports failure through the error state, since its return value of -1.0 may
  // also be a real number. The error is cleared so the caller can raise its own, naming the cell.
  if (PyErr_Occurred() != nullptr) {
    PyErr_Clear();
    return std::nullopt;
  }
  if (value == 0.0 || value == 1.0) return value == 1.0;
  return std::nullopt;
}

template <class Cell>
void TakeNumberColumn(const py::array& values, const std::string& column,
                      std::vector<uint32_t>& holding) {
  // The column is converted to one wide type, so that narrower integers and floats share a reader.
  const auto cells = py::array_t<Cell, py::array::forcecast>::ensure(values);
  if (!cells) throw py::error_already_set();
  const auto view = cells.template unchecked<1>();
  for (py::ssize_t r = 0; r < view.shape(0); ++r) {
    const Cell cell = view(r);
    if (cell == Cell(1))
      holding.push_back(static_cast<uint32_t>(r));
    else if (!(cell == Cell(0)))
      RaiseCellFault(column, static_cast<size_t>(r), py::cast(cell));
  }
}

// Iterating hands out each cell as a Python object, so one column may mix bools, ints and floats.
void TakeObjectColumn(const py::array& values, const std::string& column,
                      std::vector<uint32_t>& holding) {
  uint32_t r = 0;
  for (py::handle cell : values) {
    const std::optional<bool> one = ObjectCell(cell);
    if (!one) RaiseCellFault(column, r, cell);
    if (*one) holding.push_back(r);
    ++r;
  }
}

// The rows of one column whose cell is 1; `column` names it in errors.
std::vector<uint32_t> HoldingRowsOf(py::handle values, const std::string& column) {
  const py::array cells = py::array::ensure(values);
  if (!cells) throw py::error_already_set();
  std::vector<uint32_t> holding;
  const py::dtype type = cells.dtype();
  // The native types cover what numpy and pandas make of 0/1 data; anything else (objects,
  // pandas' NA, categories) is judged cell by cell.
  if (type.kind() == 'b')
    TakeNumberColumn<bool>(cells, column, holding);
  else if (type.kind() == 'i' || type.kind() == 'u')
    TakeNumberColumn<int64_t>(cells, column, holding);
  else if (type.kind() == 'f')
    TakeNumberColumn<double>(cells, column, holding);
  else if (type.kind() == 'O')
    TakeObjectColumn(cells, column, holding);
  else
    throw py::value_error("tiles: column " + column +
                          " holds 0/1 numbers or booleans, not values of dtype " +
                          type.attr("name").cast<std::string>());
  return holding;
}

// Row r holds, ascending, the columns whose holding rows list r.
TransactionRows RowsOfColumns(const HoldingRows& holding, uint32_t numRows) {
  TransactionRows rows;
  // Counts go one place to the right so that the running sum turns them into row starts. With 3
  // rows and columns holding rows {0, 2} and {2}, the counts 0, 1, 0, 2 become the starts 0, 1, 1,
  // 3; row 1 is empty.
  rows.rowStart.assign(size_t{numRows} + 1, 0);
  for (const std::vector<uint32_t>& column : holding)
    for (uint32_t r : column) ++rows.rowStart[r + 1];
  for (uint32_t r = 0; r < numRows; ++r) rows.rowStart[r + 1] += rows.rowStart[r];
  rows.items.resize(rows.rowStart[numRows]);
  // A separate write position per row, because filling advances it while rowStart must keep the
  // boundaries.
  std::vector<size_t> next(rows.rowStart.begin(), rows.rowStart.end() - 1);
  // Going through the columns in ascending order is what leaves each row's items ascending.
  for (uint32_t j = 0; j < holding.size(); ++j)
    for (uint32_t r : holding[j]) rows.items[next[r]++] = j;
  rows.numTransactions = numRows;
  return rows;
}

}  // namespace

TransactionRows RowsOfMatrix(py::handle data) {
  const py::array array = py::array::ensure(data);
  // A failed conversion gives a null array, which has to be tested before its dimensions are read.
  if (!array || array.ndim() != 2)
    throw py::value_error("tiles: a matrix of transactions must be a 2-dimensional 0/1 array");
  const uint32_t numRows = CheckedCount(static_cast<size_t>(array.shape(0)), "rows");
  const uint32_t numColumns = CheckedCount(static_cast<size_t>(array.shape(1)), "columns");
  // A slice of three nulls is Python's `:`, so indexing with (all, j) selects column j.
  // PySlice_New returns a new reference, hence the steal.
  const py::object all = py::reinterpret_steal<py::object>(PySlice_New(nullptr, nullptr, nullptr));
  HoldingRows holding(numColumns);
  for (uint32_t j = 0; j < numColumns; ++j)
    holding[j] = HoldingRowsOf(array[py::make_tuple(all, j)], std::to_string(j));
  return RowsOfColumns(holding, numRows);
}

TransactionRows RowsOfFrame(py::handle frame) {
  const py::object labels = frame.attr("columns");
  if (labels.attr("has_duplicates").cast<bool>()) {
    // The mask keeps the second and later occurrences; has_duplicates guarantees at least one, so
    // element 0 exists.
    const py::object repeated = labels[labels.attr("duplicated")()];
    throw py::value_error("tiles: the DataFrame's column label " + Repr(repeated[py::int_(0)]) +
                          " repeats; each label is one item");
  }
  const uint32_t numRows = CheckedCount(py::len(frame), "rows");
  HoldingRows holding;
  for (py::handle pair : frame.attr("items")()) {
    const py::tuple labelled = py::reinterpret_borrow<py::tuple>(pair);
    // The label's repr goes into messages, which keeps the text '1' distinct from the number 1.
    holding.push_back(HoldingRowsOf(labelled[1].attr("to_numpy")(), Repr(labelled[0])));
  }
  // Called for its check alone: RowsOfColumns counts columns in 32 bits, and its loop would not
  // end with more.
  CheckedCount(holding.size(), "columns");
  return RowsOfColumns(holding, numRows);
}
