#pragma once
#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

#include "LoadedDatabase.h"

// The Python objects of the items a result's tiles hold, as the tiles store them: input values
// when translated, else internal codes. Labels (a DataFrame's columns, words) are looked up
// once per item, not once per tile: a frame of a million tiles names the same few items over
// and over. Used under the GIL only.
class ItemObjects {
 public:
  ItemObjects(const LoadedDatabase& source, bool translated);
  // A new reference to the item stored as `stored`.
  PyObject* New(uint32_t stored) const;
  // The items as a tuple.
  pybind11::tuple Tuple(const uint32_t* stored, size_t count) const;

 private:
  const LoadedDatabase* source = nullptr;
  bool translated = true;
  // Per stored value, its label once asked for; empty when the items are plain ints.
  mutable std::vector<pybind11::object> labels;
};
