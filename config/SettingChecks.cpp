/*
 * Looks up each key the configuration holds in the settings table and builds a warning for those
 * without a row, adding NearestName's suggestion when it is not empty. Warnings follow the sorted
 * order of Config::Keys.
 */
#include "config/SettingChecks.h"

#include "config/Config.h"
#include "config/Settings.h"
#include "support/NearestName.h"

std::vector<std::string> UnknownSettingWarnings(const Config& config, const std::string& file) {
  std::vector<std::string> known;
  for (const Setting& s : AllSettings()) known.emplace_back(s.key);
  std::vector<std::string> warnings;
  for (const std::string& key : config.Keys()) {
    if (FindSetting(key) != nullptr) continue;
    std::string line = "! Unknown setting '" + key + "' in " + file + " is ignored";
    const std::string nearest = NearestName(key, known);
    line += nearest.empty() ? "." : "; did you mean '" + nearest + "'?";
    warnings.push_back(line);
  }
  return warnings;
}
