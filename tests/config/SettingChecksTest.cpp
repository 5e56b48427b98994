/*
 * Feeds small configuration texts through Config::ReadStream and compares the warnings about
 * unknown keys with the expected list, order included.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config/Config.h"
#include "config/SettingChecks.h"

namespace {

void Read(Config& config, const std::string& text) {
  std::istringstream in(text);
  config.ReadStream(in);
}

TEST(SettingChecks, UnknownKeysAreNamedWithTheNearestSetting) {
  struct Case {
    const char* file;
    std::vector<std::string> expected;
  };
  // Known keys match whatever their case, as MinArea does. Warnings come in order of key, so
  // colour precedes mintilelenght although the file has them the other way round.
  const Case cases[] = {
      {"dbname = a.dat\nMinArea = 5\ntranslate = yes\n", {}},
      {"dbname = a.dat\nminaera = 20000\n",
       {"! Unknown setting 'minaera' in my.conf is ignored; did you mean 'minarea'?"}},
      {"mintilelenght = 2\ncolour = red\n",
       {"! Unknown setting 'colour' in my.conf is ignored.",
        "! Unknown setting 'mintilelenght' in my.conf is ignored; did you mean "
        "'minTileLength'?"}},
  };
  for (const Case& c : cases) {
    Config config;
    Read(config, c.file);
    EXPECT_EQ(UnknownSettingWarnings(config, "my.conf"), c.expected) << c.file;
  }
}

}  // namespace
