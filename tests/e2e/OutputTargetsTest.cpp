// The program writing its pattern file where no file can be replaced: a full device and a
// FIFO, with and without meta data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "RunDir.h"
#include "common/FaultTargets.h"
#include "common/FifoConsumer.h"
#include "common/FileText.h"

namespace {

using e2etest::RunDir;

class OutputTargets : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir.Link(testpaths::SourceDir() + "/examples/demo.dat", "demo.dat");
  }

  int Mine(const std::string& output) {
    dir.Write("run.conf", std::string("dbname = demo.dat\nminarea = 24\noutFileType = ") +
                              GetParam() + "\noutput = " + output + "\n");
    return dir.Run({"run.conf"});
  }

  RunDir dir;
};

TEST_P(OutputTargets, FullDeviceIsAnErrorAndStaysADevice) {
  const std::string full = dir.File("full");
  if (!testcommon::MakeFullDevice(full)) GTEST_SKIP() << "no device node can be made here";
  EXPECT_EQ(Mine("full"), 1) << dir.console;
  EXPECT_NE(dir.console.find("\n!! FileOut::FileOut - Unable to open file 'full'"),
            std::string::npos)
      << dir.console;
  struct stat status {};
  ASSERT_EQ(stat(full.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// A FIFO cannot be repositioned: the statistics must still be right and every line whole.
TEST_P(OutputTargets, FifoGetsTheSameFileAsARegularTarget) {
  ASSERT_EQ(Mine("regular.txt"), 0) << dir.console;
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  testcommon::FifoConsumer consumer(pipe);
  EXPECT_EQ(Mine("pipe"), 0) << dir.console;
  EXPECT_EQ(consumer.Text(), testcommon::ReadText(dir.File("regular.txt")));
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

INSTANTIATE_TEST_SUITE_P(FileTypes, OutputTargets, testing::Values("txt", "txt-nometa"),
                         [](const auto& info) {
                           return std::string(info.param) == "txt" ? "WithMeta" : "WithoutMeta";
                         });

}  // namespace
