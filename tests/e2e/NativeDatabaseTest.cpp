/*
 * Checks that the program mines databases stored in the native format, from a comparison with FIMI
 * input to hand-written files. The parameterised test converts a dataset through the Database
 * class inside the test process, then runs the program once on each format in separate folders and
 * compares the pattern files. The other tests write native text directly: one expects a refusal
 * after the file is read, the other a successful run under a memory limit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "RunDir.h"
#include "common/FileText.h"
#include "common/TestPaths.h"
#include "db/Database.h"
#include "support/Verbosity.h"

namespace fs = std::filesystem;

namespace {

using e2etest::RunDir;
using testcommon::ReadText;

// The pattern file without its "database:" line, which shows the configured name.
std::string WithoutDatabaseLine(const std::string& text) {
  // The match begins at the line feed before "database:", so the search for the line's end starts
  // one character later. "a\ndatabase: x\nb" becomes "a\nb".
  const size_t start = text.find("\ndatabase: ");
  if (start == std::string::npos) return text;
  return text.substr(0, start) + text.substr(text.find('\n', start + 1));
}

struct NativeCase {
  std::string name;
  std::string fimiPath;
  // Kept as text because it serves both as a program argument and as part of the output file name.
  std::string area;
  bool inSubdirectory;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of NativeCase.
void PrintTo(const NativeCase& c, std::ostream* os) { *os << c.name; }

class NativeMatchesFimi : public testing::TestWithParam<NativeCase> {};

// A FIMI dataset stored in the native format mines to the same tiles in the same order.
TEST_P(NativeMatchesFimi, SamePatternFile) {
  const NativeCase& c = GetParam();
  if (!fs::exists(c.fimiPath)) GTEST_SKIP() << c.fimiPath << " is not there";
  RunDir fimi, native;
  fimi.Link(c.fimiPath, c.name + ".dat");
  {
    // The block ends the guard and frees the database before the program is started.
    VerbosityGuard quiet(0);
    std::unique_ptr<Database> db(Database::ReadDatabase(c.fimiPath, "", ItemSetTypeUint,
                                                        DbFileTypeFimi, DbTranslateByFileType));
    // With inSubdirectory set, the database goes into a folder named after the dataset, as in
    // mushroom/. The run below still passes just the bare name and has to find it there.
    const std::string where = c.inSubdirectory ? native.File(c.name) : native.Path();
    fs::create_directories(where);
    Database::WriteDatabase(db.get(), c.name, where, DbFileTypeQel, DbTranslateByFileType);
  }
  ASSERT_EQ(fimi.Run({c.name + ".dat", c.area}), 0) << fimi.console;
  ASSERT_EQ(native.Run({c.name, c.area}), 0) << native.console;
  const std::string output = "tiles-" + c.name + "-minArea" + c.area + ".txt";
  const std::string fromFimi = ReadText(fimi.File(output));
  // Without this check, two files that both lack patterns could compare equal and pass.
  ASSERT_NE(fromFimi.find(" -: patterns\n"), std::string::npos);
  EXPECT_NE(ReadText(native.File(output)).find("\ndatabase: " + c.name + "\n"), std::string::npos);
  EXPECT_EQ(WithoutDatabaseLine(ReadText(native.File(output))), WithoutDatabaseLine(fromFimi));
}

INSTANTIATE_TEST_SUITE_P(
    Datasets, NativeMatchesFimi,
    testing::Values(
        NativeCase{"demo", testpaths::SourceDir() + "/examples/demo.dat", "20", false},
        NativeCase{"mushroom", testpaths::SharedDataset("mushroom.dat"), "20000", true}),
    [](const testing::TestParamInfo<NativeCase>& info) { return info.param.name; });

TEST(NativeDatabase, WithoutTranslatorTranslationIsRefused) {
  RunDir dir;
  dir.Write("plain.db",
            "qel-db-01-1.0\n"
            "mi: nR=2 nT=2 nI=3 aL=3 mL=2 a?=0 b?=0 c?=0 d?=0\n"
            "as: 0.2 1.1 2.0\n"
            "2: 0 1\n"
            "1: 0\n");
  EXPECT_EQ(dir.Run({"plain", "1"}), 1);
  const std::string error =
      "\n!! TileMiner::MinePatternsToFile - Can not translate without an ItemTranslator\n";
  // Keeps the subtraction below from wrapping around when the console text is shorter than the
  // message. The message has to be the very last thing printed.
  ASSERT_GE(dir.console.size(), error.size());
  EXPECT_EQ(dir.console.substr(dir.console.size() - error.size()), error);
  EXPECT_FALSE(fs::exists(dir.File("tiles-plain-minArea1.txt")));
}

// A 1.8 MB file whose supports claim 400,000 rows for each of 20,000 items once made the
// miner reserve 32 GB of row lists. Under a 1 GB address-space limit it must still mine.
TEST(NativeDatabase, MemoryFollowsTheRowsNotTheClaims) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit allows";
#else
  // 400,000 x 20,000 claimed entries are 8,000,000,000, which at 4 bytes each gives the 32 GB. The
  // rows really hold a single item: the first is {0} and the rest are empty.
  const uint32_t numRows = 400000, alphabetSize = 20000;
  std::string text = "qel-db-01-1.0\nmi: nR=" + std::to_string(numRows) + " nT=" +
                     std::to_string(numRows) + " nI=1 aL=" + std::to_string(alphabetSize) +
                     " mL=1 a?=0 b?=0 c?=0 d?=0\nas:";
  for (uint32_t i = 0; i < alphabetSize; ++i) {
    text += ' ';
    text += std::to_string(i);
    text += '.';
    text += std::to_string(numRows);
  }
  text += "\n1: 0\n";
  // Starts at 1 because the row "1: 0" is already written, which brings the total to the numRows
  // stated in the header.
  for (uint32_t r = 1; r < numRows; ++r) text += "0: \n";
  RunDir dir;
  dir.Write("claims.db", text);
  dir.Write("run.conf", "dbname = claims.db\nminarea = 1\noutput = out.txt\n");
  // ulimit -v counts in units of 1024 bytes and stays in force across exec. As exec replaces the
  // shell, the status is the program's own. The path arrives as $0, so it needs no quoting inside
  // the script.
  const testcommon::RunResult r = testcommon::RunProgram(
      "/bin/sh", {"-c", "ulimit -v 1000000 && exec \"$0\" run.conf", testpaths::TilesBinary()},
      dir.Path(), testcommon::Capture::kMerged);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Mined\t\t1 tiles of area >= 1\n"), std::string::npos) << r.out;
#endif
}

}  // namespace
