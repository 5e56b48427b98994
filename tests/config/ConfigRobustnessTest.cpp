// Damaged configuration files: the syntax has no errors, so every one reads, and what it
// yields still keeps the store's rules. Seeded, so a failure repeats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FileMutator.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "config/Config.h"

namespace {

constexpr uint32_t kCases = 300;

const std::vector<std::string> kSeeds = {
    "dbname = chess.dat\nminarea = 100\n# comment\ntranslate = yes\n",
    "MinArea = 100 # trailing\nvalue = 1 /* c */ w\n/* open\nlost = 1\n*/ kept = 2\n",
    "key = x\n  y\n  z\n\nnext=1\nEndConfig\nafter = 3\n",
    "a = b = c\r\n\r\nx=\r\ntopk = -1\n",
};

const char* const kKeys[] = {"dbname", "minarea", "translate", "value", "lost", "kept",
                             "key",    "next",    "after",     "a",     "x",    "topk"};

TEST(ConfigRobustness, DamagedFilesReadAndKeepTheRules) {
  testcommon::TempDir dir;
  testcommon::FileMutator mutator(51);
  uint32_t found = 0;
  for (uint32_t c = 0; c < kCases; ++c) {
    const std::string text = mutator.Mutate(kSeeds[mutator.Pick(kSeeds.size())]);
    SCOPED_TRACE("case " + std::to_string(c) + ": " + text.substr(0, 200));
    Config config;
    EXPECT_EQ(testcommon::ReadOutcome([&] { config.ReadFile(dir.Write("c.conf", text)); }), "");
    for (const char* key : kKeys) {
      if (!config.IsSet(key)) continue;
      ++found;
      const std::string value = config.Get(key);
      // Comments are cut off, reading stops at the end marker, and values are trimmed.
      EXPECT_EQ(value.find('#'), std::string::npos) << key;
      EXPECT_EQ(value.find("EndConfig"), std::string::npos) << key;
      if (!value.empty()) {
        EXPECT_EQ(std::string(" \n\t\v\r\f").find(value.front()), std::string::npos) << key;
        EXPECT_EQ(std::string(" \n\t\v\r\f").find(value.back()), std::string::npos) << key;
      }
      EXPECT_EQ(config.Get(key, "default"), value);
      // A number or an error naming the setting and its value, never a silent default.
      const std::string numberError = testcommon::ThrownText([&] { config.Get(key, 7u); });
      if (numberError != "(nothing thrown)") {
        EXPECT_EQ(numberError.rfind("Config - Invalid value '" + value + "' for setting '" +
                                        key + "': ",
                                    0),
                  0u);
      }
      config.GetBool(key);
    }
  }
  EXPECT_GT(found, kCases);
}

}  // namespace
