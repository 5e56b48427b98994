#include "driver/OptionHelp.h"

#include <sstream>

namespace {

constexpr size_t kWidth = 80;
constexpr size_t kHelpColumn = 28;

// `text` broken at blanks into lines that fit from `column` to the right margin.
std::vector<std::string> Wrap(const std::string& text, size_t column) {
  std::vector<std::string> lines(1);
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    std::string& line = lines.back();
    if (!line.empty() && column + line.size() + 1 + word.size() > kWidth) {
      lines.push_back(word);
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
  }
  return lines;
}

}  // namespace

void OptionHelp::Add(const std::string& names, const std::string& help,
                     const std::string& defaultValue, const std::string& choices) {
  std::string note = choices;
  if (!defaultValue.empty()) note += (note.empty() ? "" : "; ") + ("default " + defaultValue);
  entries.push_back({names, note.empty() ? help : help + " (" + note + ")"});
}

std::string OptionHelp::Text(const std::string& program) const {
  std::string text = "Usage: " + program + " [OPTIONS] DATASET\n";
  text += "       " + program + " [FILE.conf] | " + program +
          " DATASET AREA   (configuration forms)\n\n";
  text += "Mines the tiles of large area (support x length) from a transaction database.\n";
  text += "DATASET is a path to a FIMI file (.dat) or a native database file (.db), either\n";
  text += "optionally gzip-compressed (.gz).\n\nOptions:\n";
  for (const Entry& entry : entries) {
    std::string lead = "  " + entry.names;
    lead += lead.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - lead.size(), ' ')
                                           : "\n" + std::string(kHelpColumn, ' ');
    const std::vector<std::string> lines = Wrap(entry.help, kHelpColumn);
    for (size_t i = 0; i < lines.size(); i++) {
      text += (i == 0 ? lead : std::string(kHelpColumn, ' ')) + lines[i] + "\n";
    }
  }
  return text;
}
