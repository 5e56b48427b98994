#pragma once
#include <pybind11/pybind11.h>

// Adds tiles.Error (a RuntimeError) to the module and turns what the library throws, a
// message text, into it, so that a library failure reaches Python as an exception.
void RegisterLibraryErrors(pybind11::module_& module);
