#pragma once
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>

// The value of a Python int, or of anything else with __index__ such as a numpy integer, when
// it lies within [min, max]; nullopt for anything else, with no Python error left set.
std::optional<uint64_t> IntInRange(pybind11::handle value, uint64_t min, uint64_t max);
