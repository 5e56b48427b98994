#pragma once
#include <span>
#include <string>

#include "driver/OptionEntry.h"

// A bash completion script for tiles: option names, the choices of choice-valued options,
// file names for datasets and paths.
std::string BashCompletion(std::span<const OptionEntry> options);
