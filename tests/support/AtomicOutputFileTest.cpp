#include "support/AtomicOutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/FileText.h"
#include "common/FaultTargets.h"
#include "common/TempDir.h"

namespace {

using testcommon::ReadText;
using testcommon::TempDir;

void Put(AtomicOutputFile& out, const std::string& text) {
  ASSERT_TRUE(out.IsOpen()) << out.ErrorText();
  ASSERT_EQ(fwrite(text.data(), 1, text.size(), out.Stream()), text.size());
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

// Reads a FIFO to its end on a thread of its own, as a consumer of the output would.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path)
      : thread([this, path] { text = ReadText(path); }) {}
  std::string Text() {
    thread.join();
    return text;
  }

 private:
  std::string text;
  std::thread thread;
};

class AtomicOutputFileTest : public testing::Test {
 protected:
  TempDir dir;
};

TEST_F(AtomicOutputFileTest, NewTargetAppearsOnlyWhenCommitted) {
  const std::string path = dir.File("out.txt");
  AtomicOutputFile out(path);
  Put(out, "complete\n");
  EXPECT_FALSE(out.IsDirect());
  EXPECT_FALSE(std::filesystem::exists(path)) << "visible before Commit";
  ASSERT_TRUE(out.Commit()) << out.ErrorText();
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(ReadText(path), "complete\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicOutputFileTest, OldTargetSurvivesUntilCommitAndKeepsItsModeAndOwner) {
  const std::string path = dir.Write("out.txt", "old\n");
  chmod(path.c_str(), 0640);
  // Only root can give a file away, and only root's replacement can keep a foreign owner.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
  }
  {
    AtomicOutputFile dropped(path);
    Put(dropped, "never seen\n");
  }
  EXPECT_EQ(ReadText(path), "old\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});

  AtomicOutputFile out(path);
  Put(out, "new\n");
  EXPECT_EQ(ReadText(path), "old\n");
  ASSERT_TRUE(out.Commit()) << out.ErrorText();
  EXPECT_EQ(ReadText(path), "new\n");
  EXPECT_EQ(ModeOf(path) & 07777, 0640u);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, root ? 4321u : geteuid());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicOutputFileTest, SymbolicLinkIsFollowedNotReplaced) {
  const std::string real = dir.Write("real.txt", "old\n");
  dir.Link(real, "link.txt");
  AtomicOutputFile out(dir.File("link.txt"));
  Put(out, "new\n");
  ASSERT_TRUE(out.Commit()) << out.ErrorText();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.txt")));
  EXPECT_EQ(ReadText(real), "new\n");
}

TEST_F(AtomicOutputFileTest, FolderThatCannotTakeAFileIsReportedAtOpening) {
  const std::string blocker = dir.Write("plain", "a file, not a folder\n");
  AtomicOutputFile missing(dir.File("no/such/out.txt"));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_NE(missing.ErrorText().find("No such file or directory"), std::string::npos)
      << missing.ErrorText();
  AtomicOutputFile underFile(blocker + "/out.txt");
  EXPECT_FALSE(underFile.IsOpen());
  EXPECT_FALSE(underFile.Commit());
  EXPECT_EQ(ReadText(blocker), "a file, not a folder\n");
  // A name that ends in a separator names no file; caught before anything is written.
  AtomicOutputFile noName(dir.File("sub/"));
  EXPECT_FALSE(noName.IsOpen());
  EXPECT_NE(noName.ErrorText().find("Is a directory"), std::string::npos) << noName.ErrorText();
}

TEST_F(AtomicOutputFileTest, RepositionedWritesReachAFifoComplete) {
  const std::string path = dir.File("pipe");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  for (AtomicOutputFile::Access access :
       {AtomicOutputFile::Access::kSequential, AtomicOutputFile::Access::kRepositionable}) {
    FifoReader reader(path);
    AtomicOutputFile out(path, access);
    EXPECT_TRUE(out.IsDirect());
    Put(out, "count: ?\nbody\n");
    if (access == AtomicOutputFile::Access::kRepositionable) {
      ASSERT_EQ(fseek(out.Stream(), 7, SEEK_SET), 0);
      Put(out, "2");
    }
    ASSERT_TRUE(out.Commit()) << out.ErrorText();
    EXPECT_EQ(reader.Text(), access == AtomicOutputFile::Access::kRepositionable
                                 ? "count: 2\nbody\n"
                                 : "count: ?\nbody\n");
    EXPECT_TRUE(S_ISFIFO(ModeOf(path)));
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pipe"});
}

// A full device takes the open; the empty write that follows finds it full before a run
// spends its work on it.
TEST_F(AtomicOutputFileTest, FullDeviceIsRefusedAtOpenAndStaysInPlace) {
  const std::string path = dir.File("full");
  if (!testcommon::MakeFullDevice(path)) GTEST_SKIP() << "no device node can be made here";
  for (AtomicOutputFile::Access access :
       {AtomicOutputFile::Access::kSequential, AtomicOutputFile::Access::kRepositionable}) {
    AtomicOutputFile out(path, access);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_NE(out.ErrorText().find("No space left on device"), std::string::npos)
        << out.ErrorText();
    EXPECT_TRUE(S_ISCHR(ModeOf(path)));
  }
}

// Runs `body` in a child process whose standard output is a pipe, and returns what the pipe
// carried; `closeReader` closes the reading end first, as a console that went away.
std::string InChildWritingToStandardOutput(bool closeReader, int& status,
                                           void (*body)()) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_IGN);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    body();
    _exit(0);
  }
  close(fds[1]);
  if (closeReader) close(fds[0]);
  std::string text;
  char block[256];
  ssize_t got;
  while (!closeReader && (got = read(fds[0], block, sizeof(block))) > 0) text.append(block, got);
  if (!closeReader) close(fds[0]);
  waitpid(child, &status, 0);
  return text;
}

void WriteDashAndReport() {
  AtomicOutputFile out("-", AtomicOutputFile::Access::kRepositionable);
  if (!out.IsOpen() || !out.IsDirect()) _exit(3);
  fputs("n: ?\nline\n", out.Stream());
  fseek(out.Stream(), 3, SEEK_SET);
  fputs("1", out.Stream());
  _exit(out.Commit() ? 0 : 1);
}

TEST(AtomicOutputFileStandardOutput, DashWritesStandardOutputAndReportsAClosedConsole) {
  int status = 0;
  EXPECT_EQ(InChildWritingToStandardOutput(false, status, WriteDashAndReport), "n: 1\nline\n");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  InChildWritingToStandardOutput(true, status, WriteDashAndReport);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(AtomicOutputFileTest, KilledWriterLeavesTheOldTargetAndNoTemporary) {
  if (!testcommon::HoldsAnonymousFiles(dir.Path()))
    GTEST_SKIP() << "the file system keeps a named temporary, which a kill leaves behind";
  const std::string path = dir.Write("out.txt", "old\n");
  const pid_t child = fork();
  if (child == 0) {
    AtomicOutputFile out(path);
    fputs("half a result", out.Stream());
    fflush(out.Stream());
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadText(path), "old\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
}

}  // namespace

namespace {

std::vector<std::string> recordedSteps;

void RecordStep(AtomicOutputFile::Step step, const std::string& path) {
  static const char* const kNames[] = {"sync file", "rename", "sync folder"};
  recordedSteps.push_back(std::string(kNames[static_cast<int>(step)]) + " " +
                          std::filesystem::path(path).filename().string());
}

// Records the durable steps of replacements while it lives.
class StepRecorder {
 public:
  StepRecorder() {
    recordedSteps.clear();
    AtomicOutputFile::SetStepObserver(RecordStep);
  }
  ~StepRecorder() { AtomicOutputFile::SetStepObserver(nullptr); }
};

// After a power loss the target must hold the old file or the new one: the content is synced
// before the rename makes it the target, and the folder after, so the rename itself lasts.
TEST_F(AtomicOutputFileTest, ReplacementIsSyncedBeforeAndAfterItsRename) {
  StepRecorder recorder;
  const std::string path = dir.Write("out.txt", "old\n");
  AtomicOutputFile out(path);
  Put(out, "new\n");
  ASSERT_TRUE(out.Commit()) << out.ErrorText();
  const std::string folder = std::filesystem::path(dir.Path()).filename().string();
  EXPECT_EQ(recordedSteps,
            (std::vector<std::string>{"sync file out.txt", "rename out.txt",
                                      "sync folder " + folder}));
}

// The outputs of one run appear together: nothing is renamed until the group publishes, and
// a group that ends unpublished leaves every old target and no temporary.
TEST_F(AtomicOutputFileTest, GroupReplacesTargetsOnlyWhenPublished) {
  const std::string first = dir.Write("first.txt", "old first\n");
  const std::string second = dir.File("second.svg");
  for (const bool publish : {false, true}) {
    StepRecorder recorder;
    {
      CommitGroup group;
      for (const std::string& path : {first, second}) {
        AtomicOutputFile out(path);
        Put(out, "new\n");
        ASSERT_TRUE(out.Commit()) << out.ErrorText();
      }
      EXPECT_EQ(ReadText(first), "old first\n");
      EXPECT_FALSE(std::filesystem::exists(second));
      if (publish) {
        EXPECT_TRUE(group.Publish()) << group.ErrorText();
      }
    }
    if (publish) {
      EXPECT_EQ(ReadText(first), "new\n");
      EXPECT_EQ(ReadText(second), "new\n");
      EXPECT_EQ(recordedSteps.size(), 6u) << "each file synced, renamed, its folder synced";
    } else {
      EXPECT_EQ(ReadText(first), "old first\n");
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"first.txt"});
    }
  }
}

// A dangling link is followed as any other: its target is created, the link stays a link.
TEST_F(AtomicOutputFileTest, DanglingLinkGetsItsTargetCreated) {
  const std::string link = dir.File("link.txt");
  ASSERT_EQ(symlink("made.txt", link.c_str()), 0);
  AtomicOutputFile out(link);
  Put(out, "content\n");
  ASSERT_TRUE(out.Commit()) << out.ErrorText();
  struct stat status {};
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(ReadText(dir.File("made.txt")), "content\n");
}

TEST(StandardOutputNames, AreTheDashAndDevStdout) {
  EXPECT_TRUE(NamesStandardOutput("-"));
  EXPECT_TRUE(NamesStandardOutput("/dev/stdout"));
  EXPECT_FALSE(NamesStandardOutput("./-"));
  EXPECT_FALSE(NamesStandardOutput("stdout"));
}

}  // namespace
