/*
 * Reads and writes whole files for tests in binary mode, so line ends are not translated, and
 * splits text into lines.
 */
#include "FileText.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace testcommon {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file can be read back on
  // return.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Empty lines are kept, while empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ReadLines(const std::string& path) { return Lines(ReadText(path)); }

}  // namespace testcommon
