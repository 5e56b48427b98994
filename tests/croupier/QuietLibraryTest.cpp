#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/TempDir.h"
#include "common/TestPaths.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "isc/ItemSetCollection.h"
#include "support/ConsoleReporter.h"
#include "support/Verbosity.h"

using testcommon::TempDir;

namespace {

// What a C++ caller that wants the console lines installs.
class CollectingReporter : public ConsoleReporter {
 public:
  void Write(std::string_view piece) override { text += piece; }
  std::string text;
};

// A caller's day with the library at its most talkative level: a FIMI file with notices (a
// repeated item, an empty row) written as a native file, and the example mined to a pattern
// file (over ten thousand tiles: a progress line) and into memory.
void UseTheLibrary(const TempDir& dir) {
  const VerbosityGuard talkative(3);
  std::unique_ptr<Database> noisy(
      Database::ReadDatabaseFile(dir.Write("noisy.dat", "1 2 2\n\n2 3\n"), ItemSetTypeUint));
  Database::WriteDatabase(noisy.get(), "noisy", dir.Path(), DbFileTypeQel, DbTranslateByFileType);
  std::unique_ptr<Database> demo(Database::ReadDatabaseFile(
      testpaths::SourceDir() + "/examples/demo.dat", ItemSetTypeUint));
  Config config;
  config.Set("dbname", "demo.dat");
  config.Set("minarea", "2");
  config.Set("iscChunkType", "isc");
  TileMiner toFile(&config);
  ASSERT_TRUE(toFile.MinePatternsToFile(dir.Dir(), "out.txt", demo.get()));
  ASSERT_GT(toFile.GetNumTilesFound(), 10000u);
  TileMiner toMemory(&config);
  std::unique_ptr<ItemSetCollection> tiles(toMemory.MinePatternsToMemory(demo.get()));
  EXPECT_EQ(tiles->GetNumPatterns(), toFile.GetNumTilesFound());
}

TEST(QuietLibrary, WritesNothingOnStandardOutputWithoutAReporter) {
  const ConsoleReporterGuard none(nullptr);
  TempDir dir;
  testing::internal::CaptureStdout();
  UseTheLibrary(dir);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(QuietLibrary, AnInstalledReporterGetsTheLinesTheProgramShows) {
  TempDir dir;
  CollectingReporter collecting;
  {
    const ConsoleReporterGuard installed(&collecting);
    UseTheLibrary(dir);
  }
  StandardOutputReporter standardOutput;
  const ConsoleReporterGuard shown(&standardOutput);
  testing::internal::CaptureStdout();
  UseTheLibrary(dir);
  EXPECT_EQ(collecting.text, testing::internal::GetCapturedStdout());
  for (const char* line : {"** Database\n", " * Stats:\t\t", " ! Repeated items within rows",
                           " ! Empty rows found", "** Writing QEL database to file\n",
                           " Mining:\t\tin progress... (10k)\r", "Finished mining "})
    EXPECT_NE(collecting.text.find(line), std::string::npos) << line << "\n" << collecting.text;
}

}  // namespace
