/*
 * Holds the table of settings against the places that must agree with it: the miner's own
 * defaults, the template configuration and the settings table in the README. The tests walk
 * AllSettings() and look up the counterpart of each row, so a setting added to the table fails
 * here until the template and the README list it too. The template and the README are read from
 * the source directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/TestPaths.h"
#include "common/ThrownText.h"
#include "config/Config.h"
#include "config/Settings.h"
#include "croupier/TileMiner.h"

namespace {

TEST(Settings, NamesAreUniqueInEveryForm) {
  std::set<std::string> keys, options, keywords, shorts;
  for (const Setting& s : AllSettings()) {
    std::string lowerKey(s.key);
    for (char& c : lowerKey) c = (char)tolower((unsigned char)c);
    // Keys are compared in lower case because lookup ignores case: two keys that differ only in
    // case would be one setting to FindSetting, which must return this very row.
    EXPECT_TRUE(keys.insert(lowerKey).second) << s.key;
    EXPECT_TRUE(options.insert(std::string(s.option)).second) << s.option;
    EXPECT_TRUE(keywords.insert(s.KeywordName()).second) << s.KeywordName();
    if (s.shortOption != 0) {
      // The braces make a one-character string of the short option.
      EXPECT_TRUE(shorts.insert({s.shortOption}).second) << s.key;
    }
    EXPECT_EQ(FindSetting(lowerKey), &s);
  }
}

TEST(Settings, ChoiceDefaultsAreChoices) {
  for (const Setting& s : AllSettings()) {
    if (s.kind != SettingKind::kChoice) continue;
    EXPECT_FALSE(s.Choices().empty()) << s.key;
    if (s.OptionFormDefault().empty()) continue;
    const std::vector<std::string> choices = s.Choices();
    EXPECT_NE(std::find(choices.begin(), choices.end(), s.OptionFormDefault()), choices.end())
        << s.key;
  }
}

// What the miner makes of a configuration: everything it reads in its constructor.
auto MinerSettings(Config& config) {
  // The getters are gathered in a tuple so that two configurations can be compared in one step; a
  // getter left out here is not covered by the test below.
  TileMiner miner(&config);
  return std::make_tuple(miner.GetMinArea(), miner.GetTopK(), miner.GetMinTileLength(),
                         miner.GetMaxTileLength(), miner.GetTranslate(),
                         miner.GetIscStoreType(), miner.GetIscChunkType(),
                         miner.GetEngineName(), miner.GetFormat(), miner.GetThreads());
}

TEST(Settings, FileDefaultsAreWhatTheMinerUsesWithoutThem) {
  Config empty;
  Config defaults;
  for (const Setting& s : AllSettings()) {
    // A row without a default is left unset, since an empty value is not the same as an absent
    // one: an empty translate reads as yes.
    if (!s.fileDefault.empty()) defaults.Set(std::string(s.key), std::string(s.fileDefault));
  }
  EXPECT_EQ(MinerSettings(defaults), MinerSettings(empty));
}

TEST(Settings, TemplateConfigurationListsEverySettingAtItsDefault) {
  Config config;
  config.ReadFile(testpaths::SourceDir() + "/tiles.template.conf");
  for (const Setting& s : AllSettings()) {
    const std::string key(s.key);
    EXPECT_TRUE(config.IsSet(key)) << key << " is missing from tiles.template.conf";
    // A row without a default only has to be present in the template; its value there is free.
    if (!s.fileDefault.empty()) {
      EXPECT_EQ(config.Get(key, ""), s.fileDefault) << key;
    }
  }
}

TEST(Settings, ChoiceValuesAreCheckedByName) {
  Config config;
  EXPECT_EQ(GetChoice(config, "format"), "txt");
  config.Set("format", "jsonl");
  // Names of settings ignore case but their values do not: FORMAT finds format, while the value
  // JSONL is refused.
  EXPECT_EQ(GetChoice(config, "FORMAT"), "jsonl");
  config.Set("format", "JSONL");
  EXPECT_EQ(testcommon::ThrownText([&] { GetChoice(config, "format"); }),
            "Config - Invalid value 'JSONL' for setting 'format': not one of txt, csv, jsonl.");
}

// Builds the option cell as the README must spell it. A flag adds its --no- form at the end, and a
// short option is put in front last, so a flag with both reads short, long, negated.
std::string OptionCell(const Setting& s) {
  if (s.IsPositional()) return std::string(s.valueName);
  std::string cell = "`--" + std::string(s.option) + "`";
  if (s.kind == SettingKind::kFlag) cell += ", `--no-" + std::string(s.option) + "`";
  if (s.shortOption != 0) cell = "`-" + std::string(1, s.shortOption) + "`, " + cell;
  return cell;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // For "  a b " the first kept character is at 2 and the last at 4, so 3 characters remain; text
  // of spaces alone has returned above.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The README's settings table, by key: the cells after the key.
std::map<std::string, std::vector<std::string>> ReadmeSettingRows() {
  std::ifstream in(testpaths::SourceDir() + "/README.md");
  std::map<std::string, std::vector<std::string>> rows;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    // Only second-level headings open or close the section; a "### " line does not match and
    // leaves it as it is.
    if (line.rfind("## ", 0) == 0) inSection = line == "## Settings";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    // Dropping the leading bar makes the key the first cell instead of an empty one.
    std::istringstream cellsIn(line.substr(1));
    std::string cell;
    while (std::getline(cellsIn, cell, '|')) cells.push_back(Trimmed(cell));
    // Cuts the backtick from both ends of the key.
    const std::string key = cells.front().substr(1, cells.front().size() - 2);
    cells.erase(cells.begin());
    rows[key] = cells;
  }
  return rows;
}

TEST(Settings, ReadmeTableListsEverySettingWithItsOptionAndDefault) {
  const auto rows = ReadmeSettingRows();
  for (const Setting& s : AllSettings()) {
    const auto row = rows.find(std::string(s.key));
    // These two checks must end the test on failure, because the lines after them use the row and
    // its cells.
    ASSERT_NE(row, rows.end()) << s.key << " is missing from the README's settings table";
    ASSERT_GE(row->second.size(), 3u) << s.key;
    EXPECT_EQ(row->second[0], OptionCell(s)) << s.key;
    if (!s.fileDefault.empty()) {
      // Only the start of the cell has to match, so the README may explain the default after it.
      EXPECT_EQ(row->second[1].rfind(std::string(s.fileDefault), 0), 0u)
          << s.key << ": README gives " << row->second[1];
    }
  }
}

}  // namespace
