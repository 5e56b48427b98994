/*
 * Checks how a configuration becomes RunSettings, driven by the table of settings. A row of the
 * table names the RunSettings member it fills, so a test can set a row by its key, read the
 * settings again and look at that member as text. The tests cover rows filling separate members,
 * the defaults of an empty configuration, and the values or error texts that given input leads to.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

#include "common/ThrownText.h"
#include "config/Config.h"
#include "config/RunSettings.h"
#include "config/Settings.h"

namespace {

// The variant holds a pointer to member whose type picks the branch: a string member is returned
// as it is, the others go through std::to_string, so a bool shows as 0 or 1.
std::string FieldText(const RunSettings& settings, const SettingField& field) {
  return std::visit(
      [&](auto member) {
        std::string text;
        if constexpr (std::is_same_v<decltype(member), std::string RunSettings::*>)
          text = settings.*member;
        else
          text = std::to_string(settings.*member);
        return text;
      },
      field);
}

// A valid value of `s` other than its default.
std::string OtherValue(const Setting& s) {
  switch (s.kind) {
    case SettingKind::kNumber:
      // This works only while no number setting has 7 as its default; with such a default the test
      // below would see no change.
      return "7";
    case SettingKind::kFlag:
      return s.fileDefault == "yes" ? "no" : "yes";
    case SettingKind::kChoice:
      for (const std::string& choice : s.Choices())
        if (choice != s.fileDefault) return choice;
      break;
    case SettingKind::kText:
      break;
  }
  return "other-" + std::string(s.key);
}

// A field filled from two rows, or from the wrong one, shows as another field changing.
TEST(RunSettings, EverySettingFillsAFieldOfItsOwn) {
  const RunSettings defaults = ReadRunSettings(Config());
  for (const Setting& set : AllSettings()) {
    Config config;
    config.Set(std::string(set.key), OtherValue(set));
    const RunSettings read = ReadRunSettings(config);
    for (const Setting& s : AllSettings()) {
      const bool changed = FieldText(read, s.field) != FieldText(defaults, s.field);
      // Rows are compared by address, so exactly one field, that of the row just set, may differ
      // from the defaults.
      EXPECT_EQ(changed, &s == &set) << "setting " << set.key << ", field of " << s.key;
    }
  }
}

TEST(RunSettings, AbsentSettingsTakeTheTablesDefaults) {
  const RunSettings settings = ReadRunSettings(Config());
  EXPECT_EQ(settings.minArea, 2u);
  EXPECT_EQ(settings.topk, 0u);
  EXPECT_EQ(settings.minTileLength, 1u);
  EXPECT_EQ(settings.maxTileLength, UINT32_MAX);
  EXPECT_FALSE(settings.translate);
  EXPECT_EQ(settings.format, "txt");
  EXPECT_EQ(settings.outFileType, "txt");
  EXPECT_EQ(settings.pictureTiles, 10u);
  EXPECT_EQ(settings.engine, "fast");
  EXPECT_EQ(settings.iscStoreType, "bisc");
  EXPECT_EQ(settings.iscChunkType, "");
  EXPECT_EQ(settings.output, "");
}

TEST(RunSettings, ValuesReadAsTheConfigurationReadsThem) {
  struct Case {
    const char* key;
    const char* value;
    std::string expected;  // the field's text, or the error thrown
  };
  // An upper-case key finds the same setting, -1 wraps to 4294967295, and translate given with an
  // empty value reads as yes, unlike translate left out.
  const Case cases[] = {
      {"MINAREA", "300", "300"},
      {"maxTileLength", "-1", "4294967295"},
      {"translate", "OFF", "0"},
      {"translate", "", "1"},
      {"iscChunkType", "chunks.isc", "chunks.isc"},
      {"minarea", "12x", "Config - Invalid value '12x' for setting 'minarea': not a whole number."},
      {"engine", "slow",
       "Config - Invalid value 'slow' for setting 'engine': not one of fast, reference."},
      {"outFileType", "txt-nolength-nometa", "txt-nolength-nometa"},
      {"outFileType", "isc-nometa", "isc-nometa"},
      {"outFileType", "-nolength", "-nolength"},
      {"outFileType", "txt-nometa-bogus",
       "Config - Invalid value 'txt-nometa-bogus' for setting 'outFileType': not one of txt, "
       "isc, optionally followed by -nometa, -nolength."},
      {"threads", "1024", "1024"},
      {"threads", "5000",
       "Config - Invalid value '5000' for setting 'threads': out of range (0 to 1024)."},
  };
  for (const Case& c : cases) {
    Config config;
    config.Set(c.key, std::string(c.value));
    std::string text;
    const std::string thrown = testcommon::ThrownText(
        [&] { text = FieldText(ReadRunSettings(config), FindSetting(c.key)->field); });
    // The text stays empty when reading throws, so the thrown message is compared in its place.
    EXPECT_EQ(thrown == "(nothing thrown)" ? text : thrown, c.expected) << c.key << "=" << c.value;
  }
}

}  // namespace
