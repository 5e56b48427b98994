/*
 * Converts an integer-like Python object to a bounded uint64_t, turning a Python error on the way
 * into nullopt.
 */
#include "PythonInts.h"

namespace py = pybind11;

std::optional<uint64_t> IntInRange(py::handle value, uint64_t min, uint64_t max) {
  py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) {
    PyErr_Clear();
    return std::nullopt;
  }
  // A negative int or one beyond 64 bits raises OverflowError here.
  const unsigned long long number = PyLong_AsUnsignedLongLong(index.ptr());
  // The failure value is also the largest valid number, so only the error indicator tells them
  // apart.
  if (PyErr_Occurred() != nullptr) {
    PyErr_Clear();
    return std::nullopt;
  }
  if (number < min || number > max) return std::nullopt;
  return number;
}
