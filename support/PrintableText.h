#pragma once
#include <string>
#include <string_view>

// `text` with its control characters written as escapes (\n, \r, \t, else \xHH), for a
// line of a file header: a name holding a line feed must not add a line of its own.
std::string PrintableText(std::string_view text);
