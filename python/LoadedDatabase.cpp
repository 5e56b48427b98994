/*
 * Maps input values and internal codes to Python items; a code becomes a value first, then a label
 * if there are any.
 */
#include "LoadedDatabase.h"

#include "db/Database.h"
#include "db/ItemTranslator.h"

namespace py = pybind11;

py::object LoadedDatabase::ItemOfValue(uint32_t value) const {
  if (labels.is_none()) return py::int_(value);
  return labels[py::int_(value)];
}

py::object LoadedDatabase::ItemOfCode(uint32_t code) const {
  const ItemTranslator* translator = database->GetItemTranslator();
  return ItemOfValue(translator != nullptr ? translator->TranslateBtoA(code) : code);
}
