#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/NearestName.h"

namespace {

TEST(NearestName, SuggestsOnlyCloseNames) {
  const std::vector<std::string> keys = {"minarea", "topk", "minTileLength", "maxTileLength",
                                         "output", "outFileType"};
  struct Case {
    const char* typed;
    const char* expected;  // "" : no suggestion
  };
  const Case cases[] = {
      {"minaera", "minarea"},              // two letters swapped
      {"minare", "minarea"},               // one missing
      {"MINAREA2", "minarea"},             // case does not count, one letter more
      {"mintilelenght", "minTileLength"},  // case and a swap
      {"maxtilelength", "maxTileLength"},  // the nearer of two similar keys
      {"top", "topk"},
      {"outpt", "output"},
      {"colour", ""},  // nothing near
      {"tk", ""},      // two edits from "topk", too many for two letters
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestName(c.typed, keys), c.expected) << c.typed;
}

TEST(NearestName, OptionSpellings) {
  const std::vector<std::string> options = {"--min-area", "--max-length", "--min-length", "-o",
                                            "--output"};
  EXPECT_EQ(NearestName("--min-aera", options), "--min-area");
  EXPECT_EQ(NearestName("--minarea", options), "--min-area");
  EXPECT_EQ(NearestName("--max-lenght", options), "--max-length");
  EXPECT_EQ(NearestName("--bogus", options), "");
  EXPECT_EQ(NearestName("-x", options), "-o");
}

}  // namespace
