/*
 * Makes the Python objects for stored items, filling a label cache on first use.
 */
#include "ItemObjects.h"

#include <algorithm>

#include "db/Database.h"

namespace py = pybind11;

namespace {

// One beyond the largest value a tile of `source` can store.
size_t StoredRange(const LoadedDatabase& source, bool translated) {
  if (translated) return py::len(source.labels);
  const Database& db = *source.database;
  const uint32_t* codes = db.GetAlphabet();
  return db.GetAlphabetSize() == 0 ? 0 : *std::max_element(codes, codes + db.GetAlphabetSize()) + 1;
}

}  // namespace

ItemObjects::ItemObjects(const LoadedDatabase& source, bool translated)
    : source(&source), translated(translated) {
  // Without labels the cache stays empty, which New takes as the sign to return plain ints.
  if (!source.labels.is_none()) labels.resize(StoredRange(source, translated));
}

PyObject* ItemObjects::New(uint32_t stored) const {
  if (labels.empty()) return PyLong_FromUnsignedLong(stored);
  py::object& label = labels[stored];
  if (!label) label = translated ? source->ItemOfValue(stored) : source->ItemOfCode(stored);
  // The cache keeps its own reference; the caller gets an additional one.
  return label.inc_ref().ptr();
}

py::tuple ItemObjects::Tuple(const uint32_t* stored, size_t count) const {
  py::tuple items(count);
  // PyTuple_SET_ITEM takes over the reference, so New must hand out a new one.
  for (size_t k = 0; k < count; ++k) PyTuple_SET_ITEM(items.ptr(), k, New(stored[k]));
  return items;
}
