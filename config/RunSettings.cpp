/*
 * Turns the key/value texts of a Config into a typed RunSettings. ReadRunSettings walks the
 * settings table, and each row's member pointer picks the ReadField overload for text, number or
 * flag, which reads the key or falls back to the row's default. A refused number or choice leaves
 * as a thrown std::string.
 */
#include "config/RunSettings.h"

#include <variant>

#include "config/Config.h"
#include "config/Settings.h"
#include "support/NumberParse.h"

namespace {

uint32_t ReadField(const Config& config, const Setting& setting, uint32_t RunSettings::*) {
  const std::string key(setting.key);
  // A number of 32 bits can still be beyond its setting's range (threads).
  if (config.IsSet(key)) {
    const std::string value = config.Get(key);
    const std::string refusal = setting.Refusal(value);
    if (!refusal.empty()) throw Config::InvalidValue(key, value, refusal);
  }
  // The default is text in the table and is parsed by the same rule as a configured value, so "-1"
  // for maxTileLength becomes 4294967295.
  const ParsedNumber fallback = ParseNumber(setting.fileDefault, number_rules::kSetting32);
  return config.Get(key, static_cast<uint32_t>(fallback.value));
}

bool ReadField(const Config& config, const Setting& setting, bool RunSettings::*) {
  const std::string key(setting.key);
  return config.IsSet(key) ? config.GetBool(key) : setting.fileDefault == "yes";
}

std::string ReadField(const Config& config, const Setting& setting, std::string RunSettings::*) {
  const std::string key(setting.key);
  if (setting.kind == SettingKind::kChoice && config.IsSet(key))
    return GetChoice(config, setting.key);
  return config.Get(key, std::string(setting.fileDefault));
}

}  // namespace

RunSettings ReadRunSettings(const Config& config) {
  RunSettings settings;
  for (const Setting& setting : AllSettings()) {
    std::visit([&](auto field) { settings.*field = ReadField(config, setting, field); },
               setting.field);
  }
  return settings;
}
