/*
 * Exposes a loaded database to Python, built either from a file path or from transactions in
 * memory. The properties ask the wrapped database at each access and store nothing. The item list
 * and the support list are both drawn from the same pairs sorted by input value, which keeps entry
 * k of one matched to entry k of the other.
 */
#include "DatabaseBinding.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DataInput.h"
#include "LoadedDatabase.h"
#include "MineKeywords.h"
#include "config/Settings.h"
#include "db/Database.h"
#include "db/ItemTranslator.h"

namespace py = pybind11;

namespace {

// Per item of the alphabet: its input value and its support, ascending by value.
std::vector<std::pair<uint32_t, uint32_t>> ValueSupports(const Database& db) {
  // The translator may be null; the internal codes then serve as the input values.
  const ItemTranslator* translator = db.GetItemTranslator();
  std::vector<std::pair<uint32_t, uint32_t>> items;
  for (uint32_t p = 0; p < db.GetAlphabetSize(); ++p) {
    // Code and support share position p, so they are paired here before sorting moves them.
    const uint32_t code = db.GetAlphabet()[p];
    items.emplace_back(translator != nullptr ? translator->TranslateBtoA(code) : code,
                       db.GetAlphabetSupport()[p]);
  }
  // Pairs compare by value first. If codes 0 and 1 stand for 7 and 3 with supports 5 and 9, the
  // pairs (7, 5), (3, 9) become (3, 9), (7, 5).
  std::sort(items.begin(), items.end());
  return items;
}

py::list Alphabet(const LoadedDatabase& loaded) {
  py::list alphabet;
  // Labels are looked up after sorting, so the order follows the values and labels need not be
  // comparable with each other.
  for (const auto& [value, support] : ValueSupports(*loaded.database))
    alphabet.append(loaded.ItemOfValue(value));
  return alphabet;
}

py::list Supports(const LoadedDatabase& loaded) {
  py::list supports;
  // The value only sets the order here; adding supports in any other order would break the match
  // with the alphabet.
  for (const auto& [value, support] : ValueSupports(*loaded.database)) supports.append(support);
  return supports;
}

std::string DatabaseRepr(const LoadedDatabase& loaded) {
  return "<tiles.Database '" + loaded.database->GetName() + "': " +
         std::to_string(loaded.database->GetNumRows()) + " rows, " +
         std::to_string(loaded.database->GetAlphabetSize()) + " items>";
}

}  // namespace

void BindDatabase(py::module_& module) {
  py::class_<LoadedDatabase>(module, "Database",
                             "A transaction database, read or built once and mined many times "
                             "with tiles.mine(database, ...).")
      .def(py::init([](py::handle path, py::handle inputFormat, bool verbose) {
             // FindSetting's result is dereferenced unchecked, so `inputFormat` must remain a
             // known setting name. The second argument is the keyword as Python callers spell it.
             const std::string format =
                 SettingText(*FindSetting("inputFormat"), "input_format", inputFormat);
             // PathText goes through os.fspath, which raises TypeError for an object that is no
             // path.
             return LoadPath(PathText(path), verbose, format);
           }),
           py::arg("path"), py::kw_only(), py::arg("input_format") = "auto",
           py::arg("verbose") = false,
           "Reads a database file: input_format 'auto' tells it by the extension (.dat FIMI, "
           ".basket or .csv words, .db native, each optionally .gz); 'fimi', 'basket' or "
           "'native' say it.")
      .def_static("from_transactions", &LoadTransactions, py::arg("transactions"), py::kw_only(),
                  py::arg("verbose") = false,
                  "Builds a database from transactions in memory: an iterable of iterables of "
                  "non-negative ints, or a 0/1 numpy array or pandas DataFrame whose columns "
                  "are the items (a DataFrame's column labels become the items). It is the "
                  "database a .dat file of the same rows reads as.")
      .def_property_readonly(
          "rows", [](const LoadedDatabase& loaded) { return loaded.database->GetNumRows(); },
          "The number of rows (transactions)")
      .def_property_readonly("alphabet", &Alphabet,
                             "The items that occur, ascending by input value (a DataFrame's "
                             "in column order)")
      .def_property_readonly("supports", &Supports,
                             "The support of each item of `alphabet`, in the same order")
      .def_property_readonly(
          "name", [](const LoadedDatabase& loaded) { return loaded.database->GetName(); },
          "The database's name: its file name without extension, or 'transactions'")
      .def("__repr__", &DatabaseRepr);
}
