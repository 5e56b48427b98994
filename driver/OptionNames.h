#pragma once
#include <span>
#include <string>
#include <vector>

#include "driver/OptionEntry.h"

// The error for the first argument that looks like an option but is none of `options`,
// suggesting the nearest one, or empty when there is none. Checked before the parser, which
// would name it together with every argument after it. Values of options are passed over, so
// "--max-length -1" is fine.
std::string UnknownOptionError(const std::vector<std::string>& args,
                               std::span<const OptionEntry> options);
