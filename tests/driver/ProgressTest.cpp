#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/FileText.h"
#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"
#include "driver/ProgressReporter.h"
#include "search/SearchControl.h"
#include "search/WorkShare.h"

namespace {

using testcommon::ReadText;

TEST(ProgressReporter, StatusTextShowsTimeTilesAndTopLevel) {
  struct Case {
    uint64_t tiles;
    uint32_t done;
    uint32_t total;
    double elapsed;
    const char* expected;
    uint64_t work = 0;  // out of WorkShare::kWhole
  };
  const Case cases[] = {
      // The estimated share of the work, where the engine gives one, rather than items.
      {6, 12, 75, 207.4, " * Mining: 0:03:27 elapsed, 6 tiles found, about 41.0% of the search done",
       WorkShare::kWhole / 100 * 41},
      {6, 12, 75, 207.4, " * Mining: 0:03:27 elapsed, 6 tiles found, about 100.0% of the search done",
       WorkShare::kWhole + 1},
      {6, 12, 75, 207.4,
       " * Mining: 0:03:27 elapsed, 6 tiles found, top level 12/75 items (16.0%)"},
      {0, 0, 0, 0.2, " * Mining: 0:00:00 elapsed, 0 tiles found"},
      {123456789, 75, 75, 3725.0,
       " * Mining: 1:02:05 elapsed, 123456789 tiles found, top level 75/75 items (100.0%)"},
  };
  for (const Case& c : cases) {
    SearchControl control;
    control.tilesFound = c.tiles;
    control.topLevelDone = c.done;
    control.topLevelTotal = c.total;
    control.workDone = c.work;
    EXPECT_EQ(ProgressReporter::StatusText(control, c.elapsed), c.expected);
  }
}

// What a reporter writes while a search with the given counts runs for `runFor`, at a pace of
// 20 ms instead of seconds, or of an hour where the search must end before the pace comes.
std::string Reported(bool terminal, std::chrono::milliseconds runFor) {
  const auto pace = runFor.count() == 0 ? std::chrono::hours(1) : std::chrono::milliseconds(20);
  SearchControl control;
  control.tilesFound = 7;
  control.topLevelDone = 1;
  control.topLevelTotal = 4;
  FILE* file = tmpfile();
  {
    ProgressReporter reporter(control, file, terminal, pace);
    std::this_thread::sleep_for(runFor);
  }
  std::string text(static_cast<size_t>(ftell(file)), '\0');
  rewind(file);
  text.resize(fread(text.data(), 1, text.size(), file));
  fclose(file);
  return text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

TEST(ProgressReporter, TerminalRedrawsInPlaceAndClearsTheLineAtTheEnd) {
  const std::string line = "top level 1/4 items (25.0%)";
  const std::string text = Reported(true, std::chrono::milliseconds(200));
  EXPECT_EQ(text.rfind("\r\033[K * Mining: 0:00:00 elapsed, 7 tiles found, " + line, 0), 0u)
      << text;
  EXPECT_GE(Count(text, line), 2u) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K") << text;
  // A search shorter than the pace still shows its line once.
  EXPECT_EQ(Count(Reported(true, std::chrono::milliseconds(0)), line), 1u);
}

TEST(ProgressReporter, LogGetsPlainLinesAtItsPaceOnly) {
  const std::string text = Reported(false, std::chrono::milliseconds(200));
  EXPECT_GE(Count(text, " tiles found, top level 1/4 items (25.0%)\n"), 2u) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  EXPECT_EQ(text.find('\033'), std::string::npos) << text;
  EXPECT_EQ(Reported(false, std::chrono::milliseconds(0)), "");
}

// The status line is told apart from the console's own " * Mining..." by this word.
const std::string kStatusWord = " elapsed, ";

// Runs `tiles` with `options` under a pseudo-terminal, its standard output into a file; the
// transcript holds what reached the terminal: standard error.
class ProgressOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1)";
    work.Write("tiny.dat", "1 2\n1 2\n");
  }
  int RunOnTerminal(const std::string& options) {
    const std::string command = "'" + testpaths::TilesBinary() + "' " + options +
                                " --min-area 4 tiny.dat > stdout.txt";
    return testcommon::RunProgram("/usr/bin/script",
                                  {"-q", "-e", "-c", command, work.File("terminal.txt")},
                                  work.Path())
        .status;
  }
  testcommon::TempDir work;
};

TEST_F(ProgressOnTerminal, StatusLineOnTheTerminalNeverOnStandardOutput) {
  ASSERT_EQ(RunOnTerminal(""), 0);
  const std::string terminal = ReadText(work.File("terminal.txt"));
  const std::string out = ReadText(work.File("stdout.txt"));
  EXPECT_NE(terminal.find(" * Mining: 0:00:00" + kStatusWord), std::string::npos) << terminal;
  EXPECT_EQ(out.find(kStatusWord), std::string::npos) << out;
  EXPECT_NE(out.find("\r * Mined\t\t1 tiles of area >= 4\n"), std::string::npos) << out;
}

TEST_F(ProgressOnTerminal, QuietHasNoStatusLine) {
  ASSERT_EQ(RunOnTerminal("--quiet"), 0);
  const std::string terminal = ReadText(work.File("terminal.txt"));
  EXPECT_EQ(terminal.find(kStatusWord), std::string::npos) << terminal;
}

// Away from a terminal the line comes every ten seconds, so a short run logs none.
TEST(ProgressOffTerminal, ShortRunWritesNoStatusLine) {
  testcommon::TempDir work;
  work.Write("tiny.dat", "1 2\n1 2\n");
  const testcommon::RunResult r = testcommon::RunProgram(
      testpaths::TilesBinary(), {"--min-area", "4", "tiny.dat"}, work.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
