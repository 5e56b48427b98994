/*
 * Tests the reader for FIMI item set files, which come without a header or with a 1.0 or 1.1
 * header. Each case writes its text to one file in a temporary folder, opens it through the
 * fixture and compares the header values and sets, or the exact error, with what is expected.
 * Reading goes through the collection, which fetches sets from its file or from memory depending
 * on how it was opened. The format is read-only, so the last test checks that every way of writing
 * is refused.
 */
#include <functional>

#include "IscTestSupport.h"
#include "common/FileText.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "db/Database.h"
#include "isc/FimiIscFile.h"
#include "isc/ItemSetCollection.h"
#include "support/Verbosity.h"

using namespace isctest;
using testcommon::ThrownText;

namespace {

// The guard keeps verbosity at 1 for the life of each test; PrintsWhatItFound raises it for
// itself, since it checks the printed summary.
class FimiIscFileTest : public ::testing::Test {
 protected:
  // Overwrites the same file on every call, so a collection from an earlier call should be
  // finished with first. The caller owns the returned pointer.
  ItemSetCollection* OpenFimi(const std::string& text, bool loadAll, Database* database = nullptr) {
    testcommon::WriteText(dir.File("sets.fi"), text);
    return OpenWith<FimiIscFile>(dir.File("sets.fi"), ItemSetTypeUint32, loadAll, database);
  }

  // Fetches exactly as many sets as the collection reports. GetNextItemSet serves both ways of
  // opening, so one loop checks loaded and unloaded collections, and each returned set is freed
  // after its key is taken.
  std::vector<SetKey> ReadAll(ItemSetCollection* collection) {
    std::vector<SetKey> keys;
    for (uint64_t i = 0; i < collection->GetNumPatterns(); ++i) {
      std::unique_ptr<ItemSet> itemSet(collection->GetNextItemSet());
      keys.push_back(KeyOf(itemSet.get()));
    }
    return keys;
  }

  VerbosityGuard quiet{1};
  testcommon::TempDir dir;
};

TEST_F(FimiIscFileTest, ReadsEveryHeaderFormat) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<SetKey> sets;
    uint32_t maxSetLength;
    bool sepRows;
    const char* patternType;
    const char* dbName;
  };
  // Without a header the values come from the lines themselves: in the first case, lines starting
  // with a bracket or a blank are passed over, leaving 2 sets of at most 3 items. With one number
  // per set, (12) gives both counts, while (12,10) gives support 12 and occurrences 10. A 1.1
  // header is taken at its word, so the maximum length is 4 although the longest set has 2 items.
  // The database name loses its folder and only its last extension, so mush.room.dat becomes
  // mush.room.
  const Case cases[] = {
      {"no header", "1 5 9 (12)\n(skipped\n 7 (1)\n2 (3)\n", {{{1, 5, 9}, 12, 12}, {{2}, 3, 3}},
       3, false, "huh", "unknown"},
      {"no blank before the support", "1 5 9(12)\n", {{{1, 5}, 12, 12}}, 2, false, "huh", "unknown"},
      {"1.0 with rows", "qel-pc-fis-1.0\n1\n3: 1 5 9 (12,10)\n1: 4 (2,2)\n",
       {{{1, 5, 9}, 12, 10}, {{4}, 2, 2}}, 3, true, "huh", "unknown"},
      {"1.0 without rows", "qel-pc-fis-1.0\n0\n3: 1 5 9 (12)\n", {{{1, 5, 9}, 12, 12}}, 3, false,
       "huh", "unknown"},
      {"1.1", "qel-pc-fis-1.1\ndbFilename: data/chess.dat\npatternType: tiles\nnumFound: 2\n"
              "maxSetLength: 4\nalphabetLength: 75\nhasSepNumRows: 0\n2: 3 4 (8)\n0: (5)\n",
       {{{3, 4}, 8, 8}, {{}, 0, 0}}, 4, false, "tiles", "chess"},
      {"1.1 with backslashes", "qel-pc-fis-1.1\ndbFilename: c:\\d\\mush.room.dat\npatternType: x\n"
                               "numFound: 1\nmaxSetLength: 1\nalphabetLength: 9\nhasSepNumRows: 1\n"
                               "1: 3 (8,2)\n",
       {{{3}, 8, 2}}, 1, true, "x", "mush.room"},
  };
  for (const Case& c : cases) {
    // Both ways of opening must report the same header values and the same sets.
    for (bool loadAll : {false, true}) {
      std::unique_ptr<ItemSetCollection> collection(OpenFimi(c.text, loadAll));
      EXPECT_EQ(collection->GetNumPatterns(), c.sets.size()) << c.name;
      EXPECT_EQ(collection->GetMaxSetLength(), c.maxSetLength) << c.name;
      EXPECT_EQ(collection->HasSepNumRows(), c.sepRows) << c.name;
      EXPECT_EQ(collection->GetPatternType(), c.patternType) << c.name;
      EXPECT_EQ(collection->GetDatabaseName(), c.dbName) << c.name;
      EXPECT_EQ(ReadAll(collection.get()), c.sets) << c.name << (loadAll ? " read" : " open");
    }
  }
}

TEST_F(FimiIscFileTest, PrintsWhatItFound) {
  // Overrides the fixture's level of 1 for this test, because the summary is expected at level 2.
  VerbosityGuard chatty(2);
  testing::internal::CaptureStdout();
  // The text has no header, so the count of 2 printed below has to come from the lines. Deleting
  // the collection at once is enough, as opening alone prints the summary.
  delete OpenFimi("1 2 (3)\n4 (5)\n", false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " * File:\t\tsets.fi\n * Type:\t\tFIMI\n * Has # rows:\t\tno\n * # ItemSets:\t\t2\n");
}

TEST_F(FimiIscFileTest, Refusals) {
  Database binned;
  binned.SetHasBinSizes(true);
  struct Case {
    const char* name;
    std::string text;
    Database* database;
    std::string error;
  };
  // The oversized numbers are chosen so that wrapping would give a believable value:
  // 18446744073709551617 is 2^64 + 1 and would become 1, the true number of sets, and 4294967305
  // is 2^32 + 9 and would become 9. Only a range check can tell such files from good ones.
  const Case cases[] = {
      {"empty file", "", nullptr,
       "FimiIscFile::ReadFileHeader - Could not read fimi itemset collection file."},
      {"unfinished", "qel-pc-fis-1.1\ndbFilename: a\npatternType: t\nunfinished      \n", nullptr,
       "FimiIscFile::ReadFileHeader - Cannot read unfinished Fimi ItemSetCollection File"},
      {"binned database", "1 2 (3)\n", &binned,
       "FimiIscFile::ReadFileHeader - IscFile does not have binsizes, but the database does. "
       "That's odd."},
      {"no support", "1 2 3\n", nullptr, "FimiIscFile::ReadNextItemSet - Item set line cut short."},
      {"longer than the header says",
       "qel-pc-fis-1.1\ndbFilename: a\npatternType: t\nnumFound: 1\nmaxSetLength: 1\n"
       "alphabetLength: 9\nhasSepNumRows: 0\n2: 3 4 (8)\n",
       nullptr,
       "FimiIscFile::ReadNextItemSet - Item set has more items than the maximum set length of "
       "the header."},
      {"rows promised, none given", "qel-pc-fis-1.0\n1\n1: 4 (2)\n", nullptr,
       "FimiIscFile::ReadNextItemSet - Item set line cut short."},
      {"set count beyond 64 bits",
       "qel-pc-fis-1.1\ndbFilename: a\npatternType: t\nnumFound: 18446744073709551617\n"
       "maxSetLength: 1\nalphabetLength: 9\nhasSepNumRows: 0\n1: 3 (8)\n",
       nullptr, "FimiIscFile::ReadFileHeader - Header number out of range."},
      {"maximum length wrapping to a small one",
       "qel-pc-fis-1.1\ndbFilename: a\npatternType: t\nnumFound: 1\nmaxSetLength: 4294967297\n"
       "alphabetLength: 9\nhasSepNumRows: 0\n1: 3 (8)\n",
       nullptr, "FimiIscFile::ReadFileHeader - Header number out of range."},
      {"alphabet length beyond 32 bits",
       "qel-pc-fis-1.1\ndbFilename: a\npatternType: t\nnumFound: 1\nmaxSetLength: 1\n"
       "alphabetLength: 4294967305\nhasSepNumRows: 0\n1: 3 (8)\n",
       nullptr, "FimiIscFile::ReadFileHeader - Header number out of range."},
      {"item beyond 32 bits", "1 4294967299 (5)\n", nullptr,
       "FimiIscFile::ReadNextItemSet - Number out of range in item set line."},
      {"support beyond 32 bits", "1 2 (4294967296)\n", nullptr,
       "FimiIscFile::ReadNextItemSet - Number out of range in item set line."},
      {"count beyond 32 bits", "qel-pc-fis-1.0\n0\n4294967297: 4 (2)\n", nullptr,
       "FimiIscFile::ReadNextItemSet - Number out of range in item set line."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThrownText([&] { delete OpenFimi(c.text, true, c.database); }), c.error) << c.name;

  // Opened without loading, so the file stays open and is read set by set; the checks below depend
  // on that.
  std::unique_ptr<ItemSetCollection> one(OpenFimi("1 2 (3)\n", false));
  // The temporary owner frees the set at once; the call serves only to use up the file's single
  // set.
  std::unique_ptr<ItemSet>(one->GetNextItemSet());
  // Asks the file itself for one set more than it holds, which must throw rather than return an
  // empty result.
  EXPECT_EQ(ThrownText([&] { one->GetIscFile()->ReadNextItemSet(); }),
            "FimiIscFile::ReadNextItemSet - Error reading from file");
  // A reader that already has a file refuses another one, even the same path, through Open as well
  // as through Read, each with its own message.
  EXPECT_EQ(ThrownText([&] { one->GetIscFile()->Open(dir.File("sets.fi")); }),
            "FimiIscFile::Open - FimiIscFile already opened a file...");
  EXPECT_EQ(ThrownText([&] { one->GetIscFile()->Read(dir.File("sets.fi")); }),
            "FimiIscFile::Read - File already open.");
}

TEST_F(FimiIscFileTest, CannotWrite) {
  ItemSetCollection collection(nullptr, ItemSetTypeUint32);
  collection.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint32, {1}, 1, 0)}), 1);
  collection.SetNumPatterns(1);
  // A std::string, so that the literals in the table can be joined to it with +.
  const std::string message = " - You can't write FIMI ItemSetCollections.";
  // One object serves all the cases, since each action is expected to throw before anything is
  // opened.
  FimiIscFile file;
  struct Case {
    std::function<void()> action;
    std::string error;
  };
  // The last case names WriteHeader, not the method called: WriteItemSetCollection has no refusal
  // of its own and fails when it comes to the header.
  const Case cases[] = {
      {[&] { file.WriteLoadedItemSetCollection(&collection, dir.File("a.fi")); },
       "FimiIscFile::WriteLoadedItemSetCollection" + message},
      {[&] { file.WriteLoadedItemSets(&collection); }, "FimiIscFile::WriteLoadedItemSets" + message},
      {[&] { file.WriteHeader(&collection, 1); }, "FimiIscFile::WriteHeader" + message},
      {[&] { file.WriteItemSet(collection.GetLoadedItemSetAt(0)); },
       "FimiIscFile::WriteItemSet" + message},
      {[&] { file.WriteItemSetCollection(&collection, dir.File("b.fi")); },
       "FimiIscFile::WriteHeader" + message},
  };
  for (const Case& c : cases) EXPECT_EQ(ThrownText(c.action), c.error);
  // A refused write leaves no file behind.
  EXPECT_FALSE(FileUtils::FileExists(dir.File("a.fi")));
  // This path matters most, as its refusal comes from a step inside the call and not from the
  // method itself.
  EXPECT_FALSE(FileUtils::FileExists(dir.File("b.fi")));
}

}  // namespace
