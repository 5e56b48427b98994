/*
 * Tells path-valued options by their value name and gives help groups their headings.
 */
#include "driver/OptionEntry.h"

bool OptionEntry::TakesPath() const {
  // Matched exactly: a path option with another value name and no choices gets no file completion.
  return valueName == "PATH" || valueName == "FILE" || valueName == "OUT.db";
}

std::string GroupTitle(HelpGroup group) {
  switch (group) {
    case HelpGroup::kInput: return "Input";
    case HelpGroup::kSearch: return "Search";
    case HelpGroup::kOutput: return "Output";
    case HelpGroup::kPicture: return "Picture";
    case HelpGroup::kPerformance: return "Performance";
    case HelpGroup::kProgram: return "Program";
    case HelpGroup::kLibrary: return "Library settings (mining into memory; the program does not use them)";
  }
  return "";
}
