/*
 * Assigns a setting to a part of the help by looking its key up in a fixed table.
 */
#include "driver/SettingGroups.h"

#include <array>
#include <string_view>
#include <utility>

#include "config/Settings.h"

namespace {

// Settings not named here are search settings.
constexpr std::array<std::pair<std::string_view, HelpGroup>, 13> kGroups = {{
    {"dbname", HelpGroup::kInput},
    {"inputFormat", HelpGroup::kInput},
    {"translate", HelpGroup::kOutput},
    {"output", HelpGroup::kOutput},
    {"format", HelpGroup::kOutput},
    {"outFileType", HelpGroup::kOutput},
    {"picture", HelpGroup::kPicture},
    {"pictureTiles", HelpGroup::kPicture},
    {"pictureScope", HelpGroup::kPicture},
    {"engine", HelpGroup::kPerformance},
    {"threads", HelpGroup::kPerformance},
    // Mining into memory, which only the library does.
    {"iscStoreType", HelpGroup::kLibrary},
    {"iscChunkType", HelpGroup::kLibrary},
}};

}  // namespace

HelpGroup GroupOf(const Setting& setting) {
  for (const auto& [key, group] : kGroups) {
    // Compares the configuration key, not the option's name, and needs an exact match.
    if (key == setting.key) return group;
  }
  // A new setting therefore appears among the search options until its key is added to the table.
  return HelpGroup::kSearch;
}
