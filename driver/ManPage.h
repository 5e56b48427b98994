#pragma once
#include <span>
#include <string>

#include "driver/OptionEntry.h"

// The manual page tiles.1 (roff): the command-line forms, every option by help group, the
// exit statuses.
std::string ManPage(std::span<const OptionEntry> options, const std::string& version);
