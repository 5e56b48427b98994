#pragma once
#include <pybind11/pybind11.h>

// tiles.Database: a database read or built once, to be mined many times.
void BindDatabase(pybind11::module_& module);
