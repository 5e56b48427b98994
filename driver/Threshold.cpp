/*
 * Decides whether a configuration bounds the output and words the message for when it does not.
 * ThresholdSettings looks the keys up in the settings table, and both the check and the option
 * list are built from it, so the two cover the same settings.
 */
#include "driver/Threshold.h"

#include <string_view>
#include <vector>

#include "config/Config.h"
#include "config/Settings.h"

namespace {

// The settings that bound what is written; `tiling` where the table has it.
std::vector<const Setting*> ThresholdSettings() {
  std::vector<const Setting*> settings;
  for (const std::string_view key : {"minarea", "topk", "tiling"}) {
    if (const Setting* s = FindSetting(key)) settings.push_back(s);
  }
  return settings;
}

}  // namespace

bool SetsThreshold(const Config& config) {
  for (const Setting* s : ThresholdSettings()) {
    if (config.IsSet(std::string(s->key))) return true;
  }
  return false;
}

std::string ThresholdOptions() {
  std::string options;
  const std::vector<const Setting*> settings = ThresholdSettings();
  for (size_t i = 0; i < settings.size(); ++i) {
    // Three settings give "--min-area, --top-k or --tiling", two give "--min-area or --top-k"; a
    // single one gets no separator.
    options += i == 0 ? "" : (i + 1 == settings.size() ? " or " : ", ");
    options += "--" + std::string(settings[i]->option);
  }
  return options;
}

std::string ThresholdMissing(const std::string& program, const std::string& dataset) {
  return "No minimum area given: add " + ThresholdOptions() +
         ". To choose an area, list the 10 tiles of largest area first:\n  " + program +
         " --top-k 10 " + dataset + "\nthen mine at an area a little below theirs, as in\n  " +
         program + " --min-area 20000 " + dataset;
}
