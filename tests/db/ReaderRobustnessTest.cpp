// Damaged database files: every one is either read into a database that can be mined and
// stored again, or refused with the reader's own error. Seeded, so a failure repeats.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DbTestFiles.h"
#include "common/FileMutator.h"
#include "common/ItemsOf.h"
#include "common/TempDir.h"
#include "common/WorkingDir.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "db/FimiDbFile.h"
#include "db/QelDbFile.h"
#include "support/Verbosity.h"

using testcommon::FileMutator;
using testcommon::TempDir;

namespace {

constexpr uint32_t kCases = 300;

const std::vector<std::string> kFimiSeeds = {
    "1 2 3\n2 3\n1\n",
    "0 1 2\n0 1\n1 2\n0 2\n0 1 2\n",
    "[1] 1 2\n[2] 2 3\n[3] 1 3\n",
    "1 2 (3)\n2 (1)\n1 2 3 (2)\n",
    "1 2\n\n3\n",
    "5 6 7\n5 6 7\n8 9 10\n",
    "1 1 2\n2 3 3\n",
    "10 20 30 40\n11 21 31 41\n10 21 30 41\n",
};

const std::vector<std::string> kQelSeeds = {
    "qel-db-01-1.0\nmi: nR=2 nT=2 nI=3 aL=3 mL=2 a?=0 b?=0 c?=0 d?=0\nas: 0.2 1.1 2.0\n"
    "2: 0 1\n1: 0\n",
    "qel-db-01-1.0\nmi: nR=3 nT=3 nI=5 aL=4 mL=2 a?=0 b?=0 c?=1 d?=0\nas: 0.2 1.1 2.1 3.1\n"
    "cl: 2 3\ncd: 0 1, 2 3\n2: 0 2 [2]\n2: 0 3 [3]\n1: 1 [2]\n",
    "qel-db-01-1.0\nmi: nR=2 nT=5 nI=4 aL=3 mL=2 a?=0 b?=1 c?=0 d?=1\nab: 0 1 2\n"
    "as: 0.3 1.5 2.2\nar: 0,1 1,2 2,1\n[4] 2: 0 1 (3)\n[9] 2: 1 2 (2)\n",
    "qel-db-01-1.0\nmi: nR=3 nT=3 nI=4 aL=3 mL=2 a?=0 b?=0 c?=0 d?=0\nas: 0.3 1.1 2.0\n"
    "it: 0:5 1:9 2:3\n2: 0 1\n1: 0\n1: 0\n",
};

// ReadOutcome with the readers' notices (empty or repeated rows) kept off the console.
std::string QuietOutcome(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  const std::string outcome = testcommon::ReadOutcome(action);
  testing::internal::GetCapturedStdout();
  return outcome;
}

struct Tally {
  uint32_t read = 0;
  uint32_t refused = 0;
};

// What every database a reader hands out must stand: its rows are sets over its alphabet, the
// miner takes it or refuses it in words, and storing it natively reads back the same rows.
void ExpectUsable(Database& db, const TempDir& dir, bool itemsAreCodes) {
  for (uint32_t r = 0; r < db.GetNumRows(); ++r) {
    const dbtest::Items items = testcommon::ItemsOf(db.GetRow(r));
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) {
        EXPECT_LE(items[i - 1], items[i]) << "row " << r;
      }
      if (itemsAreCodes) {
        EXPECT_LT(items[i], db.GetAlphabetSize()) << "row " << r;
      }
    }
  }
  Config config;
  // A high area keeps the search short on rows that share many items.
  config.Set("minarea", std::to_string(db.GetNumItems() * 4 / 5 + 2));
  TileMiner miner(&config);
  const std::string mined = QuietOutcome([&] { miner.MinePatternsToFile(dir.Dir(), "t.txt", &db); });
  EXPECT_TRUE(mined.empty() || mined.rfind("TileMiner::", 0) == 0) << mined;

  // Untranslated FIMI rows keep the values read, which only the FIMI format stores as such.
  const DbFileType type = itemsAreCodes ? DbFileTypeQel : DbFileTypeFimi;
  std::unique_ptr<Database> back;
  const std::string stored = QuietOutcome([&] {
    const std::string path =
        Database::WriteDatabase(&db, dir.File("back"), "", type, DbNoTranslation);
    back.reset(Database::ReadDatabase(path, "", db.GetItemSetType(), type, DbNoTranslation));
  });
  ASSERT_EQ(stored, "");
  EXPECT_EQ(dbtest::RowsOf(*back), dbtest::RowsOf(db));
}

// Reads kCases damaged copies of the seeds with `read` and checks each outcome.
Tally Exercise(uint64_t seed, const std::vector<std::string>& seeds, const std::string& name,
               const std::string& errorPrefix, bool itemsAreCodes,
               const std::function<Database*(const std::string&, FileMutator&)>& read) {
  VerbosityGuard quiet(0);
  TempDir dir;
  FileMutator mutator(seed);
  Tally tally;
  for (uint32_t c = 0; c < kCases; ++c) {
    const std::string text = mutator.Mutate(seeds[mutator.Pick(seeds.size())]);
    SCOPED_TRACE("case " + std::to_string(c) + ": " + text.substr(0, 200));
    const std::string path = dir.Write(name, text);
    std::unique_ptr<Database> db;
    const std::string outcome = QuietOutcome([&] { db.reset(read(path, mutator)); });
    if (outcome.empty()) {
      ++tally.read;
      ExpectUsable(*db, dir, itemsAreCodes);
    } else {
      ++tally.refused;
      // Untranslated values may not fit a bitmap of the alphabet: the item set says so.
      if (itemsAreCodes) {
        EXPECT_EQ(outcome.rfind(errorPrefix, 0), 0u) << outcome;
      } else {
        EXPECT_TRUE(testcommon::IsReaderError(outcome)) << outcome;
      }
    }
  }
  return tally;
}

const ItemSetType kTypes[] = {ItemSetTypeUint, ItemSetTypeBM128, ItemSetTypeUint16,
                              ItemSetTypeBAI32, ItemSetTypeBM64};

TEST(ReaderRobustness, DamagedFimiFiles) {
  for (bool translate : {true, false}) {
    SCOPED_TRACE(translate ? "translated" : "untranslated");
    const Tally tally = Exercise(translate ? 11 : 12, kFimiSeeds, "case.dat",
                                 "FimiDbFile::Read - ", translate,
                                 [&](const std::string& path, FileMutator& mutator) {
                                   FimiDbFile file;
                                   file.SetItemSetType(kTypes[mutator.Pick(5)]);
                                   if (!translate) file.SetNoTranslation();
                                   return file.Read(path);
                                 });
    // Both outcomes occur, or the damage is too mild or too harsh to test anything.
    EXPECT_GT(tally.read, kCases / 10);
    EXPECT_GT(tally.refused, kCases / 10);
  }
}

TEST(ReaderRobustness, DamagedNativeFiles) {
  const Tally tally = Exercise(21, kQelSeeds, "case.db", "QelDbFile::Read - ", true,
                               [](const std::string& path, FileMutator& mutator) {
                                 QelDbFile file;
                                 file.SetItemSetType(kTypes[mutator.Pick(5)]);
                                 return file.Read(path);
                               });
  EXPECT_GT(tally.read, kCases / 20);
  EXPECT_GT(tally.refused, kCases / 10);
}

TEST(ReaderRobustness, RetrievalOfDamagedNames) {
  VerbosityGuard quiet(0);
  TempDir dir;
  testcommon::WorkingDir cwd(dir.Path());
  dir.Write("mini.dat", kFimiSeeds[0]);
  dir.Write("mini/mini[1].dat", kFimiSeeds[1]);
  dir.Write("mini.db", kQelSeeds[0]);
  const std::string names[] = {"mini.dat", "mini", "mini.db", "mini[1].dat", "mini..dat"};
  FileMutator mutator(31);
  uint32_t found = 0;
  for (uint32_t c = 0; c < kCases; ++c) {
    const std::string name = mutator.Mutate(names[mutator.Pick(5)]).substr(0, 300);
    SCOPED_TRACE("name " + name);
    std::unique_ptr<Database> db;
    const std::string outcome = QuietOutcome([&] {
      db.reset(Database::RetrieveDatabase(name, ItemSetTypeUint,
                                          static_cast<DbFileType>(mutator.Pick(3))));
    });
    if (outcome.empty()) {
      ++found;
      EXPECT_GT(db->GetNumRows(), 0u);
    } else {
      EXPECT_TRUE(outcome.rfind("Database::", 0) == 0 || outcome.rfind("FimiDbFile::Read", 0) == 0 ||
                  outcome.rfind("QelDbFile::Read", 0) == 0)
          << outcome;
    }
  }
  EXPECT_GT(found, 0u);
}

}  // namespace
