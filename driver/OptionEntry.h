#pragma once
#include <string>
#include <vector>

// The parts of the help, in the order it shows them.
enum class HelpGroup {
  kInput,
  kSearch,
  kOutput,
  kPicture,
  kPerformance,
  kProgram,   // help, version, quiet
  kLibrary,   // settings the program never uses; only --help-all shows them
};

constexpr HelpGroup kHelpGroups[] = {HelpGroup::kInput,   HelpGroup::kSearch,
                                     HelpGroup::kOutput,  HelpGroup::kPicture,
                                     HelpGroup::kPerformance, HelpGroup::kProgram,
                                     HelpGroup::kLibrary};
std::string GroupTitle(HelpGroup group);

// One option of the command line as the help, the man page, the shell completion and the
// check of option names see it.
struct OptionEntry {
  std::vector<std::string> names;  // as typed: "-o", "--output"; a switch also "--no-name"
  std::string valueName;           // empty for an option without a value
  std::string help;
  std::string defaultValue;        // empty when there is none
  std::string choices;             // "a|b", empty for any value
  HelpGroup group = HelpGroup::kProgram;

  bool TakesValue() const { return !valueName.empty(); }
  // The value is a file name: completed from the file system.
  bool TakesPath() const;
};
