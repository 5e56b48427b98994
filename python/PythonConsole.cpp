#include "PythonConsole.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

void PythonConsole::Write(std::string_view text) {
  py::gil_scoped_acquire gil;
  try {
    py::object out = py::module_::import("sys").attr("stdout");
    if (out.is_none()) return;
    // A file name in another encoding must not cost the line.
    out.attr("write")(py::reinterpret_steal<py::str>(
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace")));
    out.attr("flush")();
  } catch (py::error_already_set& failed) {
    // A console that cannot take a line is no reason to stop reading or mining.
    failed.discard_as_unraisable("tiles console");
  }
}
