#pragma once
#include <string>

namespace testcommon {

// "" when the texts are equal byte for byte; otherwise where they first part: the line number (from
// 1) and that line of each text, quoted, with "<end>" for a text that has run out.
std::string FirstDifference(const std::string& expected, const std::string& actual);

}  // namespace testcommon
