#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"
#include "common/TextDiff.h"

using testcommon::Capture;
using testcommon::FirstDifference;
using testcommon::RunProgram;
using testcommon::TempDir;

namespace {

// What the tests' own jobs need: Open MPI refuses to start as root unless told, keeps
// memory it never frees at exit, which a leak check under the address sanitizer reports, and
// takes locks of its own in an order the thread sanitizer reports (tests/mpi/openmpi.tsan-supp).
// When a rank is lost, Open MPI's teardown sends the other ranks SIGTERM and by default
// SIGKILL within milliseconds; on a loaded machine rank 0 may not be scheduled in time to
// print its error, so the jobs give it two seconds.
void PrepareMpiJobs() {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const std::string suppressions = "suppressions=" TILES_SOURCE_DIR "/tests/mpi/openmpi.tsan-supp";
  const char* given = std::getenv("TSAN_OPTIONS");
  const std::string options = given == nullptr ? "" : given;
  if (options.find(suppressions) == std::string::npos)
    setenv("TSAN_OPTIONS", (options.empty() ? suppressions : options + " " + suppressions).c_str(), 1);
  setenv("OMPI_MCA_odls_base_sigkill_timeout", "2", 1);
  if (geteuid() != 0) return;
  setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
  setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
}

std::vector<std::string> MpiArgs(int ranks, const std::string& conf) {
  return {"--oversubscribe", "-n", std::to_string(ranks), TILES_MPI_BINARY, conf};
}

// A FIMI file of `rows` rows over `items` items, item i in a row with chance density/(1+i/8):
// dense at the front, so that the first subtrees hold most tiles, as in real data.
std::string RandomFimi(uint32_t seed, uint32_t rows, uint32_t items, double density) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::ostringstream text;
  for (uint32_t r = 0; r < rows; ++r) {
    std::string line;
    for (uint32_t i = 0; i < items; ++i)
      if (chance(random) < density / (1.0 + i / 8.0)) line += std::to_string(i * 7 + 1) + " ";
    if (line.empty()) line = "1 ";
    line.pop_back();
    text << line << "\n";
  }
  return text.str();
}

std::string Conf(const std::string& dataset, const std::string& settings,
                 const std::string& output) {
  return "dbname = " + dataset + "\n" + settings + "\noutput = " + output + "\nthreads = 2\n";
}

struct DistributedCase {
  const char* name;
  std::string dataset;  // a shared dataset, or one of the generated random.dat and dense.dat
  std::string settings;
  std::string golden = "";  // the reference file these settings give, when there is one
};

void PrintTo(const DistributedCase& c, std::ostream* os) { *os << c.name; }

class DistributedRun : public testing::TestWithParam<DistributedCase> {};

// Every rank count writes the file a single process writes, byte for byte.
TEST_P(DistributedRun, WritesTheSingleProcessFile) {
  const DistributedCase& c = GetParam();
  TempDir dir;
  if (c.dataset == "random.dat") {
    dir.Write(c.dataset, RandomFimi(7, 300, 40, 0.6));
  } else if (c.dataset == "dense.dat") {
    dir.Write(c.dataset, RandomFimi(5, 3000, 40, 0.8));
  } else {
    const std::string source = testpaths::SharedDataset(c.dataset);
    if (access(source.c_str(), R_OK) != 0) GTEST_SKIP() << source << " is absent";
    dir.Link(source, c.dataset);
  }
  dir.Write("one.conf", Conf(c.dataset, c.settings, "one.txt"));
  const auto single = RunProgram(testpaths::TilesBinary(), {"one.conf"}, dir.Path());
  ASSERT_EQ(single.status, 0) << single.out << single.err;
  const std::string expected = testcommon::ReadText(dir.File("one.txt"));
  if (!c.golden.empty()) {
    ASSERT_EQ(FirstDifference(testcommon::ReadText(testpaths::SharedGolden(c.golden)), expected),
              "");
  }
  PrepareMpiJobs();
  for (int ranks : {1, 2, 3}) {
    const std::string output = "ranks" + std::to_string(ranks) + ".txt";
    dir.Write("mpi.conf", Conf(c.dataset, c.settings, output));
    const auto run = RunProgram(TILES_MPIRUN, MpiArgs(ranks, "mpi.conf"), dir.Path());
    ASSERT_EQ(run.status, 0) << ranks << " ranks\n" << run.out << run.err;
    EXPECT_EQ(FirstDifference(expected, testcommon::ReadText(dir.File(output))), "")
        << ranks << " ranks";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistributedRun,
    testing::Values(
        DistributedCase{"random", "random.dat", "minarea = 60\ntranslate = no"},
        // Tens of thousands of tiles, most below the first candidates: slots that run short
        // get parts split off the running tasks, on this rank and on others.
        DistributedCase{"denseSplits", "dense.dat", "minarea = 150\ntranslate = no"},
        DistributedCase{"randomTopK", "random.dat", "minarea = 2\ntopk = 15\ntranslate = no"},
        DistributedCase{"randomLengths", "random.dat",
                        "minarea = 40\nminTileLength = 2\nmaxTileLength = 4\ntranslate = yes"},
        DistributedCase{"mushroom", "mushroom.dat", "minarea = 22000\ntranslate = no",
                        "mushroom-22000-raw.txt"},
        DistributedCase{"chess", "chess.dat", "minarea = 28000\ntranslate = yes",
                        "chess-28000.txt"},
        DistributedCase{"retail", "retail.dat",
                        "minarea = 8000\nminTileLength = 2\ntranslate = no",
                        "retail-8000-len2.txt"}),
    [](const testing::TestParamInfo<DistributedCase>& info) { return info.param.name; });

}  // namespace

namespace {

// tiles-mpi picks Open MPI's shared-memory layer for a job on one machine, but a layer the
// user names wins: a job told to use one that does not exist fails to start.
TEST(DistributedStart, ALayerTheUserNamesIsKept) {
  TempDir dir;
  PrepareMpiJobs();
  const auto run = RunProgram(TILES_MPIRUN,
                              {"--oversubscribe", "--mca", "pml", "nosuch", "-n", "2",
                               TILES_MPI_BINARY, "--version"},
                              dir.Path());
  EXPECT_NE(run.status, 0) << run.out << run.err;
  // It failed for the layer named, not for another reason: Open MPI names the layer, or,
  // when its help text is lost on a loaded machine (as it was once in CI), says only that
  // starting MPI, where the layer is chosen, failed.
  const bool namesTheLayer = run.err.find("Component: nosuch") != std::string::npos;
  const bool failedToStart = run.err.find("error occurred in MPI_Init") != std::string::npos;
  EXPECT_TRUE(namesTheLayer || failedToStart) << run.err;
}

}  // namespace

namespace {

// The process of rank `rank` of the job whose processes carry `tag` in their environment.
pid_t FindRank(const std::string& tag, int rank) {
  const std::string wanted = "OMPI_COMM_WORLD_RANK=" + std::to_string(rank);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    std::string variable;
    bool tagged = false;
    bool ranked = false;
    while (std::getline(environ, variable, '\0')) {
      tagged |= variable == tag;
      ranked |= variable == wanted;
    }
    if (tagged && ranked) return static_cast<pid_t>(std::stoi(entry.path().filename()));
  }
  return -1;
}

// A rank that dies mid-search ends the run with an error on rank 0, and the target keeps its
// old content with no temporary beside it. The rank is held stopped from soon after the job
// starts. Rank 0 mines too and deals a stopped rank's share to the others, so the search must
// last well past that moment, or it could end without the stopped rank: it takes seconds on
// one thread, and a stopped rank that waits for work is dealt the next part split off. It
// writes few tiles, as rank 0 has only milliseconds between Open MPI's SIGTERM and SIGKILL
// to drop its temporary output and print the error.
TEST(DistributedFailure, ALostRankLeavesTheTargetUntouched) {
  TempDir dir;
  dir.Write("dense.dat", RandomFimi(11, 4000, 60, 0.8));
  dir.Write("target.txt", "an earlier result\n");
  dir.Write("job.conf", Conf("dense.dat", "minarea = 30\nminTileLength = 11\noutFileType = txt-nometa", "target.txt"));
  const std::vector<std::string> before = dir.Entries();
  PrepareMpiJobs();
  const std::string tag = "TILES_TEST_JOB=" + dir.Path();
  setenv("TILES_TEST_JOB", dir.Path().c_str(), 1);
  testcommon::StartedProgram job(TILES_MPIRUN, MpiArgs(3, "job.conf"), dir.Path(),
                                 Capture::kMerged);
  unsetenv("TILES_TEST_JOB");
  // Rank 0 reads the dataset once every rank has joined the job.
  ASSERT_TRUE(job.WaitForOutput("** Database", 60));
  const pid_t victim = FindRank(tag, 2);
  ASSERT_GT(victim, 0);
  kill(victim, SIGSTOP);
  ASSERT_TRUE(job.WaitForOutput(" * Mining...", 60));
  // Rank 0 is dealing out work now, and waits for the stopped rank.
  usleep(300000);
  kill(victim, SIGKILL);
  const testcommon::RunResult result = job.Wait();
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.out.find("!! tiles-mpi - Stopped before the search had ended"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(testcommon::ReadText(dir.File("target.txt")), "an earlier result\n");
  EXPECT_EQ(dir.Entries(), before);
}

}  // namespace
