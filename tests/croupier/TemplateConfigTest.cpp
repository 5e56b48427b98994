/*
 * Reads the template configuration twice over: first as raw text, key by key, then through a
 * TileMiner whose getters must agree with those of a miner built from an empty Config.
 */
#include <gtest/gtest.h>

#include "common/TestPaths.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"

namespace {

// The template documents every setting at its default, so a miner built from it must
// behave as one built from nothing.
TEST(TemplateConfig, ReadsCleanlyWithTheDefaults) {
  Config config;
  config.ReadFile(testpaths::SourceDir() + "/tiles.template.conf");
  // These are the texts as the file gives them, before any conversion, so no upper length limit is
  // still "-1" here.
  const std::pair<const char*, const char*> values[] = {
      {"dbname", "mushroom.dat"}, {"minarea", "2"},     {"topk", "0"},
      {"mintilelength", "1"},     {"maxtilelength", "-1"}, {"translate", "no"},
      {"output", ""},             {"outfiletype", "txt"}, {"iscstoretype", "bisc"},
      {"iscchunktype", "bisc"},   {"engine", "fast"}, {"format", "txt"},
      {"picture", ""},            {"picturetiles", "10"},
  };
  for (const auto& [key, value] : values) EXPECT_EQ(config.Get(key), value) << key;

  Config none;
  TileMiner fromTemplate(&config);
  TileMiner fromNothing(&none);
  EXPECT_EQ(fromTemplate.GetMinArea(), fromNothing.GetMinArea());
  EXPECT_EQ(fromTemplate.GetTopK(), fromNothing.GetTopK());
  EXPECT_EQ(fromTemplate.GetMinTileLength(), fromNothing.GetMinTileLength());
  EXPECT_EQ(fromTemplate.GetMaxTileLength(), fromNothing.GetMaxTileLength());
  EXPECT_EQ(fromTemplate.GetTranslate(), fromNothing.GetTranslate());
  EXPECT_EQ(fromTemplate.GetIscStoreType(), fromNothing.GetIscStoreType());
  // The template spells out bisc where the empty configuration has no value, so the two agree only
  // if the miner resolves an absent chunk type to the same one.
  EXPECT_EQ(fromTemplate.GetIscChunkType(), fromNothing.GetIscChunkType());
  EXPECT_EQ(fromTemplate.GetEngineName(), fromNothing.GetEngineName());
  EXPECT_EQ(fromTemplate.GetFormat(), fromNothing.GetFormat());
}

}  // namespace
