#include "DataInput.h"

#include <pybind11/numpy.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ItemLists.h"
#include "MatrixInput.h"
#include "PythonConsole.h"
#include "db/Database.h"
#include "db/DbFile.h"
#include "db/ItemTranslator.h"
#include "db/TransactionRows.h"

namespace py = pybind11;

namespace {

// FileNotFoundError or IsADirectoryError, as open() would raise them.
[[noreturn]] void RaiseFileError(PyObject* type, int error, const std::string& path) {
  errno = error;
  PyErr_SetFromErrnoWithFilename(type, path.c_str());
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

// The labels as words (UTF-8), when every one is text; else none.
std::vector<std::string> WordsOf(const py::object& labels) {
  std::vector<std::string> words;
  if (labels.is_none()) return words;
  for (py::handle label : labels) {
    if (!py::isinstance<py::str>(label)) return {};
    words.push_back(label.cast<std::string>());
  }
  return words;
}

// The words of a database read from a file of words (a basket file), by value; else None.
py::object LabelsOfWords(const Database& database) {
  const ItemTranslator* translator = database.GetItemTranslator();
  if (translator == nullptr || !translator->HasWords()) return py::none();
  py::list words;
  for (uint32_t value = 0; value < translator->GetCount(); ++value)
    words.append(py::str(translator->WordOfValue(value)));
  return words;
}

LoadedDatabase MakeLoaded(TransactionRows& rows, py::object labels, bool verbose) {
  LoadedDatabase loaded;
  std::vector<std::string> words = WordsOf(labels);
  {
    py::gil_scoped_release release;
    const LibraryConsole console(verbose);
    loaded.database.reset(MakeFimiDatabase(rows, true, ItemSetTypeUint));
  }
  // So that the files written of its tiles hold the words, as those of a basket file do.
  if (!words.empty() && loaded.database->GetItemTranslator() != nullptr)
    loaded.database->GetItemTranslator()->SetWords(std::move(words));
  loaded.database->SetName("transactions");
  loaded.dbname = "transactions";
  loaded.labels = std::move(labels);
  return loaded;
}

}  // namespace

LoadedDatabase LoadPath(const std::string& path, bool verbose, const std::string& inputFormat) {
  if (std::filesystem::is_directory(path)) RaiseFileError(PyExc_IsADirectoryError, EISDIR, path);
  if (!std::filesystem::is_regular_file(path))
    RaiseFileError(PyExc_FileNotFoundError, ENOENT, path);
  LoadedDatabase loaded;
  {
    py::gil_scoped_release release;
    const LibraryConsole console(verbose);
    loaded.database.reset(
        Database::ReadDatabaseFile(path, ItemSetTypeUint, DbFile::FormatToType(inputFormat)));
  }
  // As the command line's option form writes a dataset path: as given.
  loaded.dbname = path;
  loaded.path = path;
  loaded.labels = LabelsOfWords(*loaded.database);
  return loaded;
}

LoadedDatabase LoadTransactions(py::handle data, bool verbose) {
  if (IsDataFrame(data)) {
    TransactionRows rows = RowsOfFrame(data);
    return MakeLoaded(rows, py::list(data.attr("columns")), verbose);
  }
  if (py::isinstance<py::array>(data)) {
    TransactionRows rows = RowsOfMatrix(data);
    return MakeLoaded(rows, py::none(), verbose);
  }
  if (IsPath(data) || !py::hasattr(data, "__iter__"))
    throw py::type_error(
        "tiles: transactions are an iterable of iterables of items, or a 0/1 "
        "numpy array or pandas DataFrame, not " +
        py::repr(py::type::handle_of(data)).cast<std::string>());
  ItemRows items = RowsOfItems(data);
  return MakeLoaded(items.rows, items.labels, verbose);
}

std::string PathText(py::handle path) {
  return py::str(py::module_::import("os").attr("fspath")(path));
}

LoadedDatabase LoadData(py::handle data, bool verbose, const std::string& inputFormat) {
  if (py::isinstance<LoadedDatabase>(data)) return data.cast<LoadedDatabase>();
  if (IsPath(data)) return LoadPath(PathText(data), verbose, inputFormat);
  return LoadTransactions(data, verbose);
}
