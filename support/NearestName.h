#pragma once
#include <span>
#include <string>
#include <string_view>

// The name of `known` that `typed` most likely misspells, compared without regard to case:
// the fewest single-letter edits (insert, delete, replace, swap two neighbours), at most a
// third of the typed length and never more than 3. Empty when none is that close, so that a
// suggestion is only made where it helps. Ties go to the earlier name.
std::string NearestName(std::string_view typed, std::span<const std::string> known);
