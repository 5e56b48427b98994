#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RunDir.h"
#include "common/DenseRows.h"
#include "common/FileText.h"
#include "common/RunProgram.h"

namespace {

using testcommon::Capture;
using testcommon::ReadText;
using testcommon::StartedProgram;

const char* const kEarlier = "an earlier result\n";
// The first progress line: the search is well under way.
const char* const kMining = "in progress... (10k)";

// A dense database (300 rows, 40 items, each item in about three rows of four) whose tiles of
// area 2 no engine lists in a test's lifetime, so every run here ends by being stopped.
std::string DenseRows() { return testcommon::DenseRows(300, 0, 40, 4, 12345); }

class InterruptTest : public testing::Test {
 protected:
  void SetUp() override {
    dir.Write("dense.dat", DenseRows());
    dir.Write("out.txt", kEarlier);
  }

  std::unique_ptr<StartedProgram> StartMining(const std::string& outFileType,
                                              Capture capture = Capture::kMerged) {
    dir.Write("run.conf", "dbname = dense.dat\nminarea = 2\noutput = out.txt\noutFileType = " +
                              outFileType + "\n");
    return std::make_unique<StartedProgram>(testpaths::TilesBinary(),
                                            std::vector<std::string>{"run.conf"}, dir.Path(),
                                            capture);
  }

  // Only the files the test made: no temporary is left beside the target.
  void ExpectNoOtherFiles() const {
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dense.dat", "out.txt", "run.conf"}));
  }

  e2etest::RunDir dir;
};

// An interrupted pattern file: every line whole, the count marked, and the statistics true
// to the lines.
void ExpectInterruptedFile(const std::string& text) {
  const std::vector<std::string> lines = testcommon::Lines(text);
  ASSERT_GT(lines.size(), 11u);
  EXPECT_EQ(lines[0], "qel-txt-tiles");
  EXPECT_EQ(lines[7], " -: statistics");
  EXPECT_EQ(lines[10], " -: patterns");
  uint64_t numFound = 0, longest = 0, maxSetLength = 0;
  std::string mark;
  std::istringstream(lines[8].substr(lines[8].find(':') + 1)) >> numFound >> mark;
  std::istringstream(lines[9].substr(lines[9].find(':') + 1)) >> maxSetLength;
  EXPECT_EQ(lines[8].rfind("numFound: ", 0), 0u) << lines[8];
  EXPECT_EQ(mark, "(interrupted)") << lines[8];
  EXPECT_GE(lines[8].size(), 30u);
  EXPECT_EQ(numFound, lines.size() - 11) << lines[8];
  for (size_t i = 11; i < lines.size(); ++i) {
    std::istringstream line(lines[i]);
    uint64_t length = 0, items = 0;
    char colon = 0;
    line >> length >> colon;
    std::string word;
    while (line >> word && word[0] != '(') ++items;
    ASSERT_TRUE(colon == ':' && length == items && word.size() > 2 && word.back() == ')' &&
                text.back() == '\n')
        << "line " << i << ": " << lines[i];
    longest = std::max(longest, length);
  }
  EXPECT_EQ(maxSetLength, longest) << lines[9];
}

struct StopCase {
  const char* name;
  int signal;
  int status;
  bool meta;
};

TEST_F(InterruptTest, StopFinishesThePatternFileWithWhatWasFound) {
  const StopCase cases[] = {
      {"SIGINT", SIGINT, 130, true},
      {"SIGTERM", SIGTERM, 143, true},
      {"SIGINT without meta data", SIGINT, 130, false},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("out.txt", kEarlier);
    auto run = StartMining(c.meta ? "txt" : "txt-nometa");
    ASSERT_TRUE(run->WaitForOutput(kMining, 60)) << "the search did not get under way";
    run->Signal(c.signal);
    const testcommon::RunResult result = run->Wait();
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_NE(result.out.find(" tiles of area >= 2 (interrupted)\n * Time\t\t\tTook "),
              std::string::npos)
        << result.out;
    if (c.meta) {
      ExpectInterruptedFile(ReadText(dir.File("out.txt")));
    } else {  // nothing to mark the file with: the target stays as it was
      EXPECT_EQ(ReadText(dir.File("out.txt")), kEarlier);
    }
    ExpectNoOtherFiles();
  }
}

TEST_F(InterruptTest, SecondSignalEndsTheRunAndLeavesTheTargetUntouched) {
  auto run = StartMining("txt");
  ASSERT_TRUE(run->WaitForOutput(kMining, 60)) << "the search did not get under way";
  // Both arrive before the stopped search can finish its file.
  ASSERT_TRUE(run->Pause());
  run->Signal(SIGINT);
  run->Signal(SIGTERM);
  run->Resume();
  const testcommon::RunResult result = run->Wait();
  // 128 + whichever of the two came second.
  EXPECT_TRUE(result.status == 130 || result.status == 143) << result.status << result.out;
  EXPECT_EQ(result.out.find("(interrupted)"), std::string::npos) << result.out;
  EXPECT_EQ(ReadText(dir.File("out.txt")), kEarlier);
  ExpectNoOtherFiles();
}

// `tiles ... | head`: the console closes in the middle of the search.
TEST_F(InterruptTest, ClosedConsoleStopsTheSearchLikeAnInterrupt) {
  auto run = StartMining("txt", Capture::kPipe);
  ASSERT_TRUE(run->WaitForOutput(kMining, 60)) << "the search did not get under way";
  run->CloseConsole();
  const testcommon::RunResult result = run->Wait();
  EXPECT_EQ(result.status, 128 + SIGPIPE);
  ExpectInterruptedFile(ReadText(dir.File("out.txt")));
  ExpectNoOtherFiles();
}

}  // namespace
