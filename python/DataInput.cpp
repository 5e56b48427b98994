#include "DataInput.h"

#include <pybind11/numpy.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "PythonConsole.h"
#include "PythonInts.h"
#include "db/Database.h"
#include "db/TransactionRows.h"

namespace py = pybind11;

namespace {

[[noreturn]] void RaiseFileNotFound(const std::string& path) {
  errno = ENOENT;
  PyErr_SetFromErrnoWithFilename(PyExc_FileNotFoundError, path.c_str());
  throw py::error_already_set();
}

bool IsPath(py::handle data) {
  return py::isinstance<py::str>(data) ||
         py::isinstance(data, py::module_::import("os").attr("PathLike"));
}

// Only an imported pandas can have made a DataFrame, so pandas is never imported for this.
bool IsDataFrame(py::handle data) {
  py::dict modules = py::module_::import("sys").attr("modules");
  return modules.contains("pandas") &&
         py::isinstance(data, modules["pandas"].attr("DataFrame"));
}

uint32_t CheckedCount(size_t count, const char* what) {
  if (count > UINT32_MAX) throw py::value_error(std::string("tiles: too many ") + what);
  return static_cast<uint32_t>(count);
}

[[noreturn]] void RaiseCellFault(size_t r, size_t j, py::handle cell) {
  throw py::value_error("tiles: cell (" + std::to_string(r) + ", " + std::to_string(j) +
                        ") of the matrix is " + py::repr(cell).cast<std::string>() +
                        "; transactions are 0/1");
}

// Row r holds item j where cell (r, j) is 1. Cells are read in their own type, so that a
// large one-hot matrix is not copied.
template <class Cell>
TransactionRows RowsOfCells(const py::array& array) {
  const auto cells = py::array_t<Cell, py::array::forcecast>::ensure(array);
  if (!cells) throw py::error_already_set();
  const auto view = cells.template unchecked<2>();
  const uint32_t numRows = CheckedCount(static_cast<size_t>(view.shape(0)), "rows");
  const uint32_t numColumns = CheckedCount(static_cast<size_t>(view.shape(1)), "columns");
  TransactionRows rows;
  for (uint32_t r = 0; r < numRows; ++r) {
    for (uint32_t j = 0; j < numColumns; ++j) {
      const Cell cell = view(r, j);
      if (cell == Cell(1))
        rows.items.push_back(j);
      else if (!(cell == Cell(0)))
        RaiseCellFault(r, j, py::cast(cell));
    }
    rows.rowStart.push_back(rows.items.size());
  }
  rows.numTransactions = numRows;
  return rows;
}

TransactionRows RowsOfMatrix(py::handle data) {
  py::array array = py::array::ensure(data);
  if (!array || array.ndim() != 2)
    throw py::value_error("tiles: a matrix of transactions must be a 2-dimensional 0/1 array");
  const py::dtype type = array.dtype();
  // The native types cover what numpy and pandas make of 0/1 data; anything else (an object
  // array of a DataFrame with mixed columns, say) is read as numbers.
  if (type.kind() == 'b') return RowsOfCells<bool>(array);
  if (type.kind() == 'i' && type.itemsize() == 1) return RowsOfCells<int8_t>(array);
  if (type.kind() == 'u' && type.itemsize() == 1) return RowsOfCells<uint8_t>(array);
  if (type.kind() == 'i' || type.kind() == 'u') return RowsOfCells<int64_t>(array);
  if (type.kind() == 'f' || type.kind() == 'O') return RowsOfCells<double>(array);
  throw py::value_error("tiles: a matrix of transactions holds 0/1 numbers or booleans, not "
                        "values of dtype " +
                        type.attr("name").cast<std::string>());
}

uint32_t ItemValue(py::handle item, size_t row) {
  const std::optional<uint64_t> value = IntInRange(item, 0, UINT32_MAX);
  if (!value)
    throw py::value_error("tiles: transaction " + std::to_string(row) + " holds " +
                          py::repr(item).cast<std::string>() +
                          "; items are non-negative ints below 2**32");
  return static_cast<uint32_t>(*value);
}

TransactionRows RowsOfLists(py::handle data) {
  TransactionRows rows;
  size_t r = 0;
  for (py::handle transaction : data) {
    if (IsPath(transaction) || !py::hasattr(transaction, "__iter__"))
      throw py::value_error("tiles: transaction " + std::to_string(r) + " is " +
                            py::repr(transaction).cast<std::string>() +
                            ", not an iterable of items");
    for (py::handle item : transaction) rows.items.push_back(ItemValue(item, r));
    rows.rowStart.push_back(rows.items.size());
    ++r;
  }
  rows.numTransactions = CheckedCount(r, "transactions");
  return rows;
}

LoadedDatabase MakeLoaded(TransactionRows& rows, py::object labels, bool verbose) {
  LoadedDatabase loaded;
  {
    py::gil_scoped_release release;
    const LibraryConsole console(verbose);
    loaded.database.reset(MakeFimiDatabase(rows, true, ItemSetTypeUint));
  }
  loaded.database->SetName("transactions");
  loaded.dbname = "transactions";
  loaded.labels = std::move(labels);
  return loaded;
}

}  // namespace

LoadedDatabase LoadPath(const std::string& path, bool verbose) {
  if (!std::filesystem::is_regular_file(path)) RaiseFileNotFound(path);
  LoadedDatabase loaded;
  {
    py::gil_scoped_release release;
    const LibraryConsole console(verbose);
    loaded.database.reset(Database::ReadDatabaseFile(path, ItemSetTypeUint));
  }
  // As the command line's option form writes a dataset path: as given.
  loaded.dbname = path;
  return loaded;
}

LoadedDatabase LoadTransactions(py::handle data, bool verbose) {
  if (IsDataFrame(data)) {
    TransactionRows rows = RowsOfMatrix(data.attr("to_numpy")());
    return MakeLoaded(rows, py::list(data.attr("columns")), verbose);
  }
  if (py::isinstance<py::array>(data)) {
    TransactionRows rows = RowsOfMatrix(data);
    return MakeLoaded(rows, py::none(), verbose);
  }
  if (IsPath(data) || !py::hasattr(data, "__iter__"))
    throw py::type_error("tiles: transactions are an iterable of iterables of ints, or a 0/1 "
                         "numpy array or pandas DataFrame, not " +
                         py::repr(py::type::handle_of(data)).cast<std::string>());
  TransactionRows rows = RowsOfLists(data);
  return MakeLoaded(rows, py::none(), verbose);
}

std::string PathText(py::handle path) {
  return py::str(py::module_::import("os").attr("fspath")(path));
}

LoadedDatabase LoadData(py::handle data, bool verbose) {
  if (py::isinstance<LoadedDatabase>(data)) return data.cast<LoadedDatabase>();
  if (IsPath(data)) return LoadPath(PathText(data), verbose);
  return LoadTransactions(data, verbose);
}
