#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/TempDir.h"
#include "config/Settings.h"
#include "croupier/OutputFormats.h"
#include "search/EngineRegistry.h"

namespace {

template <class Entries>
std::vector<std::string> NamesOf(const Entries& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.emplace_back(entry.name);
  return names;
}

// The option form, --help and Python check and list the table's choices; both they and the
// registries are made from config/Registry.h and must offer the same names, in its order.
TEST(Registries, SettingsOfferExactlyTheRegisteredNames) {
  EXPECT_EQ(FindSetting("engine")->Choices(), NamesOf(RegisteredEngines()));
  EXPECT_EQ(FindSetting("format")->Choices(), NamesOf(OutputFormats()));
}

// The console's Output line takes the writer's word: every format, as a pattern file with and
// without its meta lines, says it dropped an interrupted run's file exactly when it left the
// target as it was.
TEST(Registries, EveryFormatSaysWhenItDropsAnInterruptedFile) {
  const std::string earlier = "an earlier result\n";
  const uint32_t pair[] = {5, 6};
  bool anyDropped = false;
  bool anyKept = false;
  for (const OutputFormat& format : OutputFormats()) {
    for (const char* type : {"txt", "txt-nometa"}) {
      for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << format.name << " " << type << (interrupted ? " interrupted" : " complete"));
        testcommon::TempDir dir;
        const std::string path = dir.Write("tiles.out", earlier);
        RunHeader header;
        header.settings.outFileType = type;
        const std::unique_ptr<TileOutput> out = format.open(path, header);
        out->WritePattern(2, pair, 15, 30);
        if (interrupted) out->MarkInterrupted();
        out->Finish();
        const bool dropped = testcommon::ReadText(path) == earlier;
        EXPECT_EQ(out->DroppedInterruptedFile(), dropped);
        EXPECT_FALSE(dropped && !interrupted);
        (dropped ? anyDropped : anyKept) |= interrupted;
      }
    }
  }
  // Both outcomes occur: csv drops an interrupted file, the pattern file with meta lines keeps it.
  EXPECT_TRUE(anyDropped);
  EXPECT_TRUE(anyKept);
}

}  // namespace
