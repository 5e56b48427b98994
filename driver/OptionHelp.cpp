/*
 * Builds the --help text from the list of options. HelpText goes through the groups in their fixed
 * order and has Entry lay out each option: Spelling on the left, the wrapped HelpWithNote in a
 * column on the right.
 */
#include "driver/OptionHelp.h"

#include <sstream>

#include "driver/Threshold.h"
#include <vector>

namespace {

constexpr size_t kWidth = 80;
// Leaves 80 - 28 = 52 characters for each line of an option's help.
constexpr size_t kHelpColumn = 28;

// `text` broken at blanks into lines that fit from `column` to the right margin.
std::vector<std::string> Wrap(const std::string& text, size_t column) {
  // Starts with one empty line, so back() is valid and an empty help still yields a line for Entry
  // to print the names on.
  std::vector<std::string> lines(1);
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    std::string& line = lines.back();
    // The 1 is the blank before the word. A word too long for a whole line is not broken and runs
    // past the margin.
    if (!line.empty() && column + line.size() + 1 + word.size() > kWidth) {
      lines.push_back(word);
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
  }
  return lines;
}

std::string Entry(const OptionEntry& option) {
  std::string lead = "  ";
  lead += Spelling(option);
  // Keeps at least two blanks before the help. "  -q, --quiet" has 13 characters and gets 15
  // blanks; a lead of 27 or more stands on a line of its own, with the help starting below it.
  lead += lead.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - lead.size(), ' ')
                                         : "\n" + std::string(kHelpColumn, ' ');
  const std::vector<std::string> lines = Wrap(HelpWithNote(option), kHelpColumn);
  std::string text;
  for (size_t i = 0; i < lines.size(); i++)
    text += (i == 0 ? lead : std::string(kHelpColumn, ' ')) + lines[i] + "\n";
  return text;
}

}  // namespace

std::string Spelling(const OptionEntry& option) {
  std::string names;
  for (const std::string& name : option.names) names += (names.empty() ? "" : ", ") + name;
  return option.TakesValue() ? names + " " + option.valueName : names;
}

// "a|b|c" as "a, b or c".
std::string ChoiceList(const std::string& choices) {
  std::string list = choices;
  // The last bar has to go first, while it can still be told from the others: "a|b|c" becomes "a|b
  // or c", then "a, b or c". A single choice has no bar and stays as it is.
  const size_t last = list.rfind('|');
  if (last != std::string::npos) list.replace(last, 1, " or ");
  for (size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|', bar))
    list.replace(bar, 1, ", ");
  return list;
}

std::string HelpWithNote(const OptionEntry& option) {
  std::string note = ChoiceList(option.choices);
  if (!option.defaultValue.empty())
    note += (note.empty() ? "" : "; ") + ("default " + option.defaultValue);
  return note.empty() ? option.help : option.help + " (" + note + ")";
}

std::string HelpText(const std::string& program, std::span<const OptionEntry> options, bool all) {
  std::string text = "Usage: " + program + " [OPTIONS] DATASET\n";
  text += "       " + program + " [FILE.conf] | " + program +
          " DATASET AREA   (configuration forms)\n\n";
  text += "Mines the tiles of large area (support x length) from a transaction database.\n";
  text += "DATASET is a path to a FIMI file (.dat), a basket file of words (.basket,\n";
  text += ".csv) or a native database file (.db), each optionally gzip-compressed (.gz),\n";
  text += "or - for standard input. One of " + ThresholdOptions() + " is required:\n";
  text += "to choose an area, start with --top-k 10 and read the areas of the tiles it\n";
  text += "finds.\n";
  for (const HelpGroup group : kHelpGroups) {
    if (group == HelpGroup::kLibrary && !all) continue;
    std::string part;
    for (const OptionEntry& option : options)
      if (option.group == group) part += Entry(option);
    // A group without options gets no title.
    if (part.empty()) continue;
    text += '\n';
    text += GroupTitle(group);
    text += ":\n" + part;
  }
  if (!all) text += "\n" + program + " --help-all also lists the settings only the library uses.\n";
  return text;
}
