// Every file writer against the faults that used to destroy or fake its target: the old
// content survives byte for byte and no temporary is left, or the result is complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/DenseRows.h"
#include "common/FaultTargets.h"
#include "common/FifoConsumer.h"
#include "common/FileText.h"
#include "common/LockedFolder.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "db/FimiDbFile.h"
#include "db/QelDbFile.h"
#include "isc/BinaryQelIscFile.h"
#include "isc/ItemSetCollection.h"
#include "isc/MemoryBudget.h"
#include "isc/QelIscFile.h"
#include "isc/IscTestSupport.h"
#include "support/Verbosity.h"

namespace {

using testcommon::ReadText;
using testcommon::TempDir;
using testcommon::ThrownText;

const char* const kOld = "the old content\n";
const char* const kNothingThrown = "(nothing thrown)";

std::unique_ptr<Database> ReadFimi(const std::string& path, bool translate) {
  VerbosityGuard quiet(0);
  FimiDbFile file;
  if (!translate) file.SetNoTranslation();
  file.SetItemSetType(ItemSetTypeUint16);
  return std::unique_ptr<Database>(file.Read(path));
}

// The rows of `db` as a collection of uint16 sets; `complete` gives it what a writer needs.
std::unique_ptr<ItemSetCollection> RowCollection(Database& db, ItemSetType type, bool complete) {
  std::vector<ItemSet*> sets;
  for (uint32_t r = 0; r < db.GetNumRows(); ++r)
    sets.push_back(isctest::MakeSet(type, testcommon::ItemsOf(db.GetRow(r)), 1 + r % 3, 1,
                                    db.GetAlphabetSize()));
  auto collection = std::make_unique<ItemSetCollection>(&db, type);
  collection->SetLoadedItemSets(isctest::NewArray(sets), static_cast<uint32_t>(sets.size()));
  collection->SetNumPatterns(sets.size());
  collection->SetAlphabetLength(db.GetAlphabetSize());
  collection->SetMinSup(1);
  if (complete) collection->SetMaxSetLength(db.GetMaxSetLength());
  collection->SetIscOrder(SupportDescLengthDesc);
  collection->Sort(SupportDescLengthDesc);
  return collection;
}

// What every writer needs: databases with and without a translator, and chunk files.
// 30 rows over 10 items, dense enough for a few hundred tiles of area 2.
std::string DenseRows() { return testcommon::DenseRows(30, 1, 10, 3, 99); }

struct Inputs {
  TempDir dir;
  std::unique_ptr<Database> translated = ReadFimi(dir.Write("in/dense.dat", DenseRows()), true);
  std::unique_ptr<Database> untranslated = ReadFimi(dir.File("in/dense.dat"), false);
  const std::string chunks = dir.File("chunks");

  void Mine(const std::string& target, const std::string& outFileType, bool refused) {
    Config config;
    config.Set("minarea", "2");
    config.Set("translate", "yes");
    config.Set("outFileType", outFileType);
    // The writers are under test; on one thread a forked child may mine under ThreadSanitizer.
    config.Set("threads", "1");
    TileMiner miner(&config);
    VerbosityGuard quiet(0);
    miner.MinePatternsToFile("", target, refused ? untranslated.get() : translated.get());
  }

  // Saves three chunks named after `target` for Merge.
  void SaveChunks(const std::string& target) {
    std::filesystem::create_directories(chunks);
    auto collection = RowCollection(*translated, ItemSetTypeUint16, true);
    const std::string base = std::filesystem::path(target).filename().string();
    for (uint32_t k = 0; k < 3; ++k)
      ItemSetCollection::SaveChunk(collection.get(), chunks + "/" + base, k, IscFileType::Qel);
  }

  // Merges the chunks into `target`; with `refused` under a memory budget that leaves no room
  // for a single item set.
  void Merge(const std::string& target, bool refused) {
    const std::filesystem::path path(target);
    const std::string base = path.filename().string();
    MemoryBudget::FixedScope budget(refused ? 0 : 1 << 20);
    testing::internal::CaptureStdout();
    const std::string error = ThrownText([&] {
      ItemSetCollection::MergeChunks(chunks, path.parent_path().string(), base, 3,
                                     IscFileType::Qel, translated.get(), ItemSetTypeUint16,
                                     IscFileType::Qel);
    });
    testing::internal::GetCapturedStdout();
    if (error != kNothingThrown) throw error;
  }
};

// One row of the table: writes its complete file at a target, or is refused there. What it
// needs besides the target is made by `prepare`, before the faults begin.
struct Writer {
  const char* name;
  std::function<void(Inputs&, const std::string& target, bool refused)> write;
  std::function<void(Inputs&, const std::string& target)> prepare = [](Inputs&,
                                                                       const std::string&) {};
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer kWriters[] = {
    {"PatternFile",
     [](Inputs& in, const std::string& target, bool refused) { in.Mine(target, "txt", refused); }},
    {"PatternFileWithoutMeta",
     [](Inputs& in, const std::string& target, bool refused) {
       in.Mine(target, "txt-nometa", refused);
     }},
    {"NativeDatabase",
     [](Inputs& in, const std::string& target, bool refused) {
       VerbosityGuard quiet(0);
       QelDbFile file;
       if (refused) file.SetTranslate();  // there is no translator to translate with
       file.Write(refused ? in.untranslated.get() : in.translated.get(), target);
     }},
    {"FimiDatabase",
     [](Inputs& in, const std::string& target, bool refused) {
       FimiDbFile file;
       if (refused) file.SetTranslate();
       file.Write(refused ? in.untranslated.get() : in.translated.get(), target);
     }},
    {"TextCollection",
     [](Inputs& in, const std::string& target, bool refused) {
       // Without a maximum set length the header cannot be written.
       auto collection = RowCollection(*in.translated, ItemSetTypeUint16, !refused);
       QelIscFile file;
       file.WriteLoadedItemSetCollection(collection.get(), target);
     }},
    {"BinaryCollection",
     [](Inputs& in, const std::string& target, bool refused) {
       // Binary records exist for three representations; uint32 is not one of them.
       auto collection =
           RowCollection(*in.translated, refused ? ItemSetTypeUint32 : ItemSetTypeUint16, true);
       BinaryQelIscFile file;
       file.WriteItemSetCollection(collection.get(), target);
     }},
    {"MergeOutput",
     [](Inputs& in, const std::string& target, bool refused) { in.Merge(target, refused); },
     [](Inputs& in, const std::string& target) { in.SaveChunks(target); }},
};

class WriterFaults : public testing::TestWithParam<Writer> {
 protected:
  void SetUp() override { std::filesystem::create_directories(out); }

  std::string Write(const std::string& target, bool refused = false) {
    GetParam().prepare(inputs, target);
    return ThrownText([&] { GetParam().write(inputs, target, refused); });
  }

  // The complete file, written to a regular target of the same name elsewhere.
  std::string Reference(const std::string& name) {
    const std::string path = inputs.dir.File("reference/" + name);
    std::filesystem::create_directories(inputs.dir.File("reference"));
    EXPECT_EQ(Write(path), kNothingThrown);
    return ReadText(path);
  }

  std::vector<std::string> OutEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  Inputs inputs;
  const std::string out = inputs.dir.File("out");
  const std::string target = out + "/target";
};

TEST_P(WriterFaults, RefusedBeforeWritingLeavesTheTarget) {
  testcommon::WriteText(target, kOld);
  EXPECT_NE(Write(target, true), kNothingThrown);
  EXPECT_EQ(ReadText(target), kOld);
  EXPECT_EQ(OutEntries(), std::vector<std::string>{"target"});
}

TEST_P(WriterFaults, FullDeviceIsAnErrorAndStaysADevice) {
  const std::string full = out + "/full";
  if (!testcommon::MakeFullDevice(full)) GTEST_SKIP() << "no device node can be made here";
  EXPECT_NE(Write(full), kNothingThrown);
  struct stat status {};
  ASSERT_EQ(stat(full.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(OutEntries(), std::vector<std::string>{"full"});
}

TEST_P(WriterFaults, UnwritableFolderIsAnErrorAndLeavesTheTarget) {
  testcommon::WriteText(target, kOld);
  std::string error;
  {
    testcommon::LockedFolder locked(out);
    if (!locked.Active()) GTEST_SKIP() << "no folder can be locked here";
    error = Write(target);
  }
  EXPECT_NE(error, kNothingThrown);
  EXPECT_EQ(ReadText(target), kOld);
  EXPECT_EQ(OutEntries(), std::vector<std::string>{"target"});
}

TEST_P(WriterFaults, FifoTargetGetsTheCompleteFile) {
  const std::string expected = Reference("pipe");
  const std::string pipe = out + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  testcommon::FifoConsumer consumer(pipe);
  EXPECT_EQ(Write(pipe), kNothingThrown);
  EXPECT_TRUE(consumer.Text() == expected) << "the FIFO did not carry the complete file";
  EXPECT_EQ(OutEntries(), std::vector<std::string>{"pipe"});
}

// The file size limit kills the writer (SIGXFSZ) in the middle of its file.
TEST_P(WriterFaults, KilledMidWriteLeavesTheTarget) {
  constexpr rlim_t kLimit = 256;
  ASSERT_GT(Reference("target").size(), kLimit) << "too small to be cut by the kill";
  testcommon::WriteText(target, kOld);
  GetParam().prepare(inputs, target);
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0}, small{kLimit, kLimit};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &small);
    GetParam().write(inputs, target, false);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "not killed mid-write";
  EXPECT_EQ(ReadText(target), kOld);
  if (testcommon::HoldsAnonymousFiles(out)) {
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"target"});
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFaults, testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// What a run under a file size limit reports back through a pipe, which the limit spares.
struct LimitedRun {
  uint64_t tilesFound = 0;
  std::string error;
};

// Mines `rows` at area 2 into `target` in a child whose files may not grow past `limit`
// bytes; an ignored SIGXFSZ turns the excess into a failed write (EFBIG) instead of a kill.
// The child's standard output, where a target "-" goes, is the null device.
LimitedRun MineUnderFileSizeLimit(const std::string& rows, const std::string& target,
                                  const std::string& format, const char* threads,
                                  rlim_t limit) {
  TempDir dir;
  std::unique_ptr<Database> db = ReadFimi(dir.Write("rows.dat", rows), false);
  int channel[2];
  EXPECT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(1);
    close(null);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    Config config;
    config.Set("minarea", "2");
    config.Set("threads", threads);
    config.Set("format", format);
    TileMiner miner(&config);
    const std::string error =
        ThrownText([&] { miner.MinePatternsToFile("", target, db.get()); });
    const std::string report = std::to_string(miner.GetNumTilesFound()) + "\n" + error;
    (void)!write(channel[1], report.data(), report.size());
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char block[4096];
  for (ssize_t got; (got = read(channel[0], block, sizeof(block))) > 0;) report.append(block, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  LimitedRun run;
  const size_t newline = report.find('\n');
  if (newline == std::string::npos) return run;
  run.tilesFound = std::stoull(report.substr(0, newline));
  run.error = report.substr(newline + 1);
  return run;
}

// A failed write stops the search at once instead of after every tile: the writer hands its
// text over in blocks of 1 MiB, so a run stopped at its first failure has mined little more
// than one block's tiles.
TEST(WriterStops, AtTheFirstFailedWrite) {
  struct Case {
    const char* format;
    const char* threads;
    const char* error;
  };
  const Case cases[] = {
      {"txt", "1", "FileOut::Finish - Error while writing the patterns: File too large"},
      {"txt", "3", "FileOut::Finish - Error while writing the patterns: File too large"},
      {"csv", "1", "TileRecordOut::Finish - Error while writing the tiles: File too large"},
      {"csv", "3", "TileRecordOut::Finish - Error while writing the tiles: File too large"},
  };
  // 60 rows over 20 items, each item in three rows of four: 995,039 tiles in all.
  const std::string rows = testcommon::DenseRows(60, 0, 20, 4, 7);
  for (const Case& c : cases) {
    TempDir dir;
    const std::string target = dir.Write("tiles.out", kOld);
    SCOPED_TRACE(testing::Message() << c.format << " on " << c.threads << " threads");
    const LimitedRun run = MineUnderFileSizeLimit(rows, target, c.format, c.threads, 64 << 10);
    // On threads the tiles held back for later tasks may meet the limit in their spill file
    // first, before any tile reached the writer: that failure stops the run as well.
    const bool spillFailed =
        run.error.starts_with("Could not write tiles set aside to a temporary file in ") &&
        run.error.ends_with(": File too large");
    if (std::string(c.threads) == "1" || !spillFailed) {
      EXPECT_EQ(run.error, c.error);
      EXPECT_GT(run.tilesFound, 0u);
    }
    EXPECT_LT(run.tilesFound, 100000u);
    EXPECT_EQ(ReadText(target), kOld);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tiles.out"});
  }
}

// The null device keeps nothing, so a file sent there, by its name or as standard output,
// is not staged whole in a temporary first: under a file size limit far below the file's
// size the run still ends well.
TEST(WriterStops, NeverAtTheNullDevice) {
  // 30 rows over 12 items: 4,007 tiles, about 100 KB of pattern file.
  const std::string rows = testcommon::DenseRows(30, 0, 12, 4, 7);
  for (const char* target : {"/dev/null", "-"}) {
    for (const char* format : {"txt", "csv"}) {
      SCOPED_TRACE(testing::Message() << format << " to " << target);
      const LimitedRun run = MineUnderFileSizeLimit(rows, target, format, "1", 16 << 10);
      EXPECT_EQ(run.error, kNothingThrown);
      EXPECT_EQ(run.tilesFound, 4007u);
    }
  }
}

}  // namespace
