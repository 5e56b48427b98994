#pragma once
#include <string>
#include <vector>

namespace testcommon {

// The whole file byte for byte; "" when it cannot be opened.
std::string ReadText(const std::string& path);
// Replaces the file with `text` byte for byte.
void WriteText(const std::string& path, const std::string& text);
// The lines of `text` without their "\n"; a last line without one still counts.
std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace testcommon
