/*
 * Turns Python transactions into flat rows of numeric items. A first pass numbers the distinct
 * items by first appearance and fills the rows with those numbers. Only when all items are known
 * can it be decided whether they serve as their own values or need labels, so the numbers are
 * replaced by the final values at the end.
 */
#include "ItemLists.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PythonInts.h"

namespace py = pybind11;

namespace {

std::string Repr(py::handle value) { return py::repr(value).cast<std::string>(); }

bool IsText(py::handle value) {
  return py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value);
}

// The distinct items in order of first appearance, each with its index.
class Distinct {
 public:
  uint32_t IndexOf(py::handle item, size_t row) {
    // Null means either an absent key or a failed lookup; only the error state tells them apart.
    // Keys match by Python equality, so 1, 1.0 and True are one item, kept as the object seen
    // first.
    PyObject* known = PyDict_GetItemWithError(indexes.ptr(), item.ptr());
    if (known != nullptr) return static_cast<uint32_t>(PyLong_AsUnsignedLong(known));
    if (PyErr_Occurred() != nullptr) {
      // Cleared first, because Repr runs Python code, which must not start with an error set.
      PyErr_Clear();
      throw py::type_error("tiles: transaction " + std::to_string(row) + " holds " + Repr(item) +
                           ", which is not hashable; items are ints, text or other hashable "
                           "values");
    }
    const uint32_t index = static_cast<uint32_t>(items.size());
    indexes[item] = py::int_(index);
    items.push_back(py::reinterpret_borrow<py::object>(item));
    return index;
  }
  const std::vector<py::object>& Items() const { return items; }

 private:
  py::dict indexes;
  std::vector<py::object> items;
};

// Per distinct item, its value: the int itself where every item is one in range, else its
// place among the items sorted (or as they came, where they do not sort); and the labels.
std::vector<uint32_t> ValuesOf(const std::vector<py::object>& items, py::object& labels) {
  std::vector<uint32_t> values(items.size());
  bool allValues = true;
  for (size_t i = 0; i < items.size() && allValues; ++i) {
    // A Python bool is also an int, so it is excluded explicitly and makes the items labels.
    const std::optional<uint64_t> value =
        PyBool_Check(items[i].ptr()) ? std::nullopt : IntInRange(items[i], 0, UINT32_MAX);
    allValues = value.has_value();
    if (allValues) values[i] = static_cast<uint32_t>(*value);
  }
  if (allValues) return values;
  py::list order;
  for (size_t i = 0; i < items.size(); ++i) order.append(py::int_(i));
  try {
    py::list keys;
    for (const py::object& item : items) keys.append(item);
    // Sorts indexes with the items as keys, so order[k] is the index of the item at place k.
    order = py::module_::import("builtins").attr("sorted")(order, py::arg("key") = keys.attr("__getitem__"));
  } catch (py::error_already_set& unsortable) {
    // Items without a common order raise TypeError; `order` was not reassigned then and still
    // holds 0, 1, 2 and so on.
    if (!unsortable.matches(PyExc_TypeError)) throw;
  }
  py::list sortedLabels;
  for (size_t place = 0; place < items.size(); ++place) {
    // Items b, c, a give the order 2, 0, 1, hence values 1, 2, 0 and labels a, b, c. Each index
    // occurs once, so values left by the broken-off integer pass are overwritten.
    const size_t i = order[place].cast<size_t>();
    values[i] = static_cast<uint32_t>(place);
    sortedLabels.append(items[i]);
  }
  labels = sortedLabels;
  return values;
}

}  // namespace

ItemRows RowsOfItems(py::handle transactions) {
  ItemRows result;
  TransactionRows& rows = result.rows;
  Distinct distinct;
  size_t r = 0;
  for (py::handle transaction : transactions) {
    if (IsText(transaction) || !py::hasattr(transaction, "__iter__"))
      throw py::type_error("tiles: transaction " + std::to_string(r) + " is " + Repr(transaction) +
                           ", not an iterable of items");
    for (py::handle item : transaction) rows.items.push_back(distinct.IndexOf(item, r));
    // An empty transaction adds no items but still gets its boundary, so it counts as a row.
    rows.rowStart.push_back(rows.items.size());
    ++r;
  }
  if (r > UINT32_MAX) throw py::value_error("tiles: too many transactions");
  rows.numTransactions = static_cast<uint32_t>(r);
  const std::vector<uint32_t> values = ValuesOf(distinct.Items(), result.labels);
  for (uint32_t& item : rows.items) item = values[item];
  return result;
}
