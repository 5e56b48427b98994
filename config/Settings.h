#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct RunSettings;

// How a setting's value reads.
enum class SettingKind {
  kText,    // any text, a file name for example
  kNumber,  // a whole number within [minValue, maxValue]; "-1" is the largest 32-bit value
  kFlag,    // yes or no; the option form has --name and --no-name
  kChoice,  // one of `choices`
};

// The field of RunSettings a setting fills.
using SettingField =
    std::variant<std::string RunSettings::*, uint32_t RunSettings::*, bool RunSettings::*>;

// Whether the Python module's mine() takes a setting as a keyword argument: the settings of the
// search and how many tiles the picture shows; the others name files, which Tiles.write and
// Tiles.to_svg are given instead.
enum class MineKeyword { kNo, kYes };

// One setting of the miner, declared once: the configuration key the miners read, the option
// of the command line and what it means. The option form, its --help text, the library's
// keyword arguments, the typed RunSettings and the README's settings table all come from this
// table.
struct Setting {
  std::string_view key;     // configuration key, as configuration files write it
  std::string_view option;  // long option without its dashes; the dataset is positional
  char shortOption;         // one-letter option, 0 when there is none
  SettingKind kind;
  SettingField field;
  MineKeyword mineKeyword;
  // What the miner uses when a configuration file leaves the key out; empty when there is no
  // such value (a required or derived setting).
  std::string_view fileDefault;
  // What the option form starts from, where it differs from the file's default.
  std::string_view optionDefault;
  std::string_view valueName;  // placeholder in the help text: N, PATH, ...
  std::string_view help;
  uint64_t minValue = 0;
  uint64_t maxValue = UINT32_MAX;
  std::string_view choices = "";  // kChoice: the accepted values, separated by '|'
  // kChoice: endings any of which may follow a choice (or stand alone), in any order,
  // separated by '|'.
  std::string_view suffixes = "";

  // The value the option form and the library start from; empty when there is none.
  std::string_view OptionFormDefault() const {
    return optionDefault.empty() ? fileDefault : optionDefault;
  }
  bool IsPositional() const { return option == "dataset"; }
  // The option's name as a keyword argument: "min-area" becomes "min_area".
  std::string KeywordName() const;
  std::vector<std::string> Choices() const;
  std::vector<std::string> Suffixes() const;
  // Why `value` is no value of this setting ("not a whole number", "not one of a, b"), or
  // empty when it is one. Numbers read as the miners read them: whole, "-1" the largest.
  std::string Refusal(const std::string& value) const;
};

// Every setting, in the order the help text and the README list them.
std::span<const Setting> AllSettings();

// The setting with configuration key `key` (in any case), or nullptr.
const Setting* FindSetting(std::string_view key);

class Config;
// The value of the choice setting `key` in `config`, or its default when absent; throws a
// std::string naming the setting, the value and the choices for any other value.
std::string GetChoice(const Config& config, std::string_view key);
