#pragma once
#include <span>
#include <string>

#include "driver/OptionEntry.h"

// The --help text of the option form, laid out for an 80-column terminal, the options by
// group; `all` adds the settings only the library reads (--help-all).
std::string HelpText(const std::string& program, std::span<const OptionEntry> options, bool all);

// "-o, --output PATH" or "--translate, --no-translate".
std::string Spelling(const OptionEntry& option);
// The help with the choices and the default after it: "... (a, b or c; default a)".
std::string HelpWithNote(const OptionEntry& option);
