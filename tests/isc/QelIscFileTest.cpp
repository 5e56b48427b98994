/*
 * Checks how item set collections are written to and read from the text format of QelIscFile, with
 * some cases for the binary and Fimi variants. Most tests build a collection in memory or write a
 * literal file into a temporary directory, pass it through a writer or reader, and compare the
 * text, the metadata or the items, support and occurrences of each set. Refusals are compared by
 * their full message, so rewording an error breaks a test. A writer has to be closed or destroyed
 * before its file is read back, or buffered output may still be missing.
 */
#include <functional>

#include "IscTestSupport.h"
#include "common/FileText.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "db/Database.h"
#include "isc/BinaryQelIscFile.h"
#include "isc/FimiIscFile.h"
#include "isc/ItemSetCollection.h"
#include "isc/QelIscFile.h"
#include "support/Verbosity.h"

using namespace isctest;
using testcommon::ThrownText;

namespace {

// After the format line and the metadata line, each line is one set as `length: items (support)`.
// The text serves both as the expected output of a write and as the input of a read, so it has to
// stay in step with ChessCollection().
const char* const kChessFile =
    "qel-pc-fis-1.3\n"
    "mi: numSets=2 maxLen=3 abLen=10 sepRows=0 iscOrder=d patType=tiles dbName=chess\n"
    "3: 1 5 9 (12)\n"
    "1: 2 (3)\n";

// Builds the in-memory counterpart of kChessFile. The first set is given as 9, 1, 5 but is
// expected as 1 5 9 in the file, so the item order is covered too. Its support of 12 and its 10
// occurrences differ on purpose: only with `sepRows` does the second number reach the file.
std::unique_ptr<ItemSetCollection> ChessCollection(bool sepRows) {
  auto collection = std::make_unique<ItemSetCollection>(nullptr, ItemSetTypeUint16);
  collection->SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint16, {9, 1, 5}, 12, 10),
                                          MakeSet(ItemSetTypeUint16, {2}, 3, 3)}),
                                2);
  collection->SetNumPatterns(2);
  collection->SetIscOrder(SupportDescLengthDesc);
  collection->SetPatternType("tiles");
  collection->SetDatabaseName("chess");
  collection->SetAlphabetLength(10);
  collection->SetMaxSetLength(3);
  collection->SetHasSepNumRows(sepRows);
  return collection;
}

// Collects items, support and occurrences of the sets held in memory, in stored order. A
// collection opened without loading its sets reports zero of them and gives an empty result here,
// so callers pass true for the load argument of OpenWith.
std::vector<SetKey> KeysOfLoaded(const ItemSetCollection& collection) {
  std::vector<SetKey> keys;
  for (uint32_t i = 0; i < collection.GetNumLoadedPatterns(); ++i)
    keys.push_back(KeyOf(collection.GetLoadedItemSetAt(i)));
  return keys;
}

class QelIscFileTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so tests can reuse a name such as chess.isc
  // without seeing each other's files.
  testcommon::TempDir dir;
};

TEST_F(QelIscFileTest, WritesTheLoadedCollectionByteForByte) {
  auto collection = ChessCollection(false);
  QelIscFile file;
  EXPECT_TRUE(file.WriteLoadedItemSetCollection(collection.get(), dir.File("chess.isc")));
  // Closing flushes what the writer still buffers; without it the comparison below could see a
  // shorter file.
  file.CloseFile();
  EXPECT_EQ(testcommon::ReadText(dir.File("chess.isc")), kChessFile);
}

TEST_F(QelIscFileTest, ReadsBackMetadataAndItemSets) {
  testcommon::WriteText(dir.File("chess.isc"), kChessFile);
  // Both ways of opening must give the same metadata and the same sequence of sets. They differ in
  // how many sets are in memory afterwards: two when loading everything, zero when sets are
  // fetched one at a time.
  for (bool loadAll : {true, false}) {
    std::unique_ptr<ItemSetCollection> read(
        OpenWith<QelIscFile>(dir.File("chess.isc"), ItemSetTypeUint16, loadAll));
    EXPECT_EQ(read->GetNumPatterns(), 2u);
    EXPECT_EQ(read->GetMaxSetLength(), 3u);
    EXPECT_EQ(read->GetAlphabetLength(), 10u);
    EXPECT_EQ(read->GetIscOrder(), SupportDescLengthDesc);
    EXPECT_EQ(read->GetPatternType(), "tiles");
    EXPECT_EQ(read->GetDatabaseName(), "chess");
    EXPECT_FALSE(read->HasSepNumRows());
    EXPECT_EQ(read->GetNumLoadedPatterns(), loadAll ? 2u : 0u);
    std::vector<SetKey> keys;
    for (int i = 0; i < 2; ++i) {
      // The caller owns the set that GetNextItemSet() returns, hence the unique_ptr.
      std::unique_ptr<ItemSet> itemSet(read->GetNextItemSet());
      EXPECT_EQ(itemSet->GetType(), ItemSetTypeUint16);
      keys.push_back(KeyOf(itemSet.get()));
    }
    // With sepRows=0 the file holds no occurrence count, so the reader uses the support for it:
    // the first set comes back as 12 and 12, not with the 10 it had in ChessCollection().
    EXPECT_EQ(keys, (std::vector<SetKey>{{{1, 5, 9}, 12, 12}, {{2}, 3, 3}}));
  }
}

TEST_F(QelIscFileTest, OccurrencesAndLargeValuesRoundTrip) {
  auto collection = ChessCollection(true);
  // Both values lie above the signed 32-bit range, so they show whether the upper half of uint32
  // survives being written as text.
  auto* big = MakeSet(ItemSetTypeUint32, {0x80000001u}, 0xFFFFFFF0u, 7);
  ItemSetCollection wide(nullptr, ItemSetTypeUint32);
  wide.SetLoadedItemSets(NewArray({big}), 1);
  wide.SetMaxSetLength(1);
  wide.SetHasSepNumRows(true);
  {
    // The inner scope destroys both writers before their files are read, which takes the place of
    // explicit CloseFile() calls.
    QelIscFile file;
    file.WriteLoadedItemSetCollection(collection.get(), dir.File("rows.isc"));
    QelIscFile other;
    other.WriteLoadedItemSetCollection(&wide, dir.File("wide.isc"));
  }
  const std::string text = testcommon::ReadText(dir.File("rows.isc"));
  EXPECT_NE(text.find("sepRows=1"), std::string::npos);
  EXPECT_NE(text.find("\n3: 1 5 9 (12,10)\n1: 2 (3,3)\n"), std::string::npos) << text;
  // Values are printed as signed 32-bit numbers: 0x80000001 is 2147483649, and less 2^32 that
  // gives -2147483647; 0xFFFFFFF0 becomes -16 in the same way. The reader has to accept the minus
  // sign and map the numbers back, which the last check of this test confirms.
  EXPECT_NE(testcommon::ReadText(dir.File("wide.isc")).find("\n1: -2147483647 (-16,7)\n"),
            std::string::npos);

  std::unique_ptr<ItemSetCollection> rows(
      OpenWith<QelIscFile>(dir.File("rows.isc"), ItemSetTypeUint16, true));
  EXPECT_TRUE(rows->HasSepNumRows());
  EXPECT_EQ(KeysOfLoaded(*rows), (std::vector<SetKey>{{{1, 5, 9}, 12, 10}, {{2}, 3, 3}}));
  std::unique_ptr<ItemSetCollection> back(
      OpenWith<QelIscFile>(dir.File("wide.isc"), ItemSetTypeUint32, true));
  EXPECT_EQ(KeysOfLoaded(*back), (std::vector<SetKey>{{{0x80000001u}, 0xFFFFFFF0u, 7}}));
}

// WriteItemSetCollection() works out what the caller left unset, whereas
// WriteLoadedItemSetCollection() refuses a collection without a maximum length, as WriterRefusals
// shows. Here the longest set gives maxLen=4, and the supports 2 and 1 give a minimum support of
// 1. Values that are not worked out are written as placeholders: abLen=0, iscOrder=u and a
// question mark for both names.
TEST_F(QelIscFileTest, WholeCollectionWriteDeterminesMissingMetadata) {
  ItemSetCollection collection(nullptr, ItemSetTypeUint8);
  collection.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint8, {1, 2, 3, 4}, 2, 0),
                                         MakeSet(ItemSetTypeUint8, {5}, 1, 0)}),
                               2);
  collection.SetNumPatterns(2);
  QelIscFile file;
  EXPECT_TRUE(file.WriteItemSetCollection(&collection, dir.File("all.isc")));
  file.CloseFile();
  // The computed length is stored in the collection itself, not only in the file.
  EXPECT_TRUE(collection.HasMaxSetLength());
  EXPECT_EQ(collection.GetMinSup(), 1u);
  EXPECT_EQ(testcommon::ReadText(dir.File("all.isc")),
            "qel-pc-fis-1.3\nmi: numSets=2 maxLen=4 abLen=0 sepRows=0 iscOrder=u patType=? "
            "dbName=?\n4: 1 2 3 4 (2)\n1: 5 (1)\n");
}

// Lines that start with a parenthesis or a space are skipped and do not count towards numSets, so
// three sets remain. The header stops after abLen, the shortest form accepted, and the missing
// fields take the defaults checked below.
TEST_F(QelIscFileTest, SkippedLinesEmptySetsAndShortHeaders) {
  testcommon::WriteText(dir.File("odd.isc"),
                     "qel-pc-fis-1.3\nmi: numSets=3 maxLen=2 abLen=4\n(comment\n 2: 9 9 (1)\n"
                     "2: 0 3 (5)\n0: (12)\n1: 2 (4)\n");
  std::unique_ptr<ItemSetCollection> read(
      OpenWith<QelIscFile>(dir.File("odd.isc"), ItemSetTypeUint8, true));
  EXPECT_EQ(read->GetPatternType(), "huh");
  EXPECT_EQ(read->GetDatabaseName(), "unknown");
  EXPECT_EQ(read->GetIscOrder(), UnknownOrder);
  // The line `0: (12)` still counts as a set, but its support is dropped: the empty set comes back
  // with 0 and 0.
  EXPECT_EQ(KeysOfLoaded(*read), (std::vector<SetKey>{{{0, 3}, 5, 5}, {{}, 0, 0}, {{2}, 4, 4}}));
}

// Each case breaks one thing in an otherwise readable file and expects the exact message. The
// shared header promises two sets of at most three items, so most item line cases add a valid
// second line to keep the set count from being what fails.
TEST_F(QelIscFileTest, RefusesBrokenFiles) {
  const std::string header =
      "qel-pc-fis-1.3\nmi: numSets=2 maxLen=3 abLen=10 sepRows=0 iscOrder=d patType=t dbName=x\n";
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // The digits alone already fill BufferSize, so the whole line cannot fit whatever else the
  // buffer has to hold.
  const std::string longLine = "1: " + std::string(IscFile::BufferSize, '7') + " (1)\n";
  // The version line is 15 characters long with its line break, so `header.substr(15)` keeps just
  // the metadata line and lets a case put another version in front. The large numbers sit just
  // past a limit: cut to 32 bits, item 4294967299 would turn into 3, support 4294967296 into 0 and
  // count 4294967297 into 1, all of which look valid. -2147483649 is one below the smallest signed
  // 32-bit value.
  const Case cases[] = {
      {"empty file", "", "QelIscFile::ReadFileHeader - Unexpected end of file."},
      {"not lomfis", "hello\n", "QelIscFile::ReadFileHeader - Can only read lomfis files."},
      {"version 2.0", "qel-pc-fis-2.0\n" + header.substr(15),
       "QelIscFile::ReadFileHeader - Can only read lomfis version 1.2 and 1.3 files."},
      {"version 1.2", "qel-pc-fis-1.2\n" + header.substr(15),
       "QelIscFile::ReadFileHeader - Can only read lomfis version 1.2 and 1.3 files."},
      {"header cut", "qel-pc-fis-1.3\n", "QelIscFile::ReadFileHeader - Unexpected end of file."},
      {"two values", "qel-pc-fis-1.3\nmi: numSets=2 maxLen=3\n",
       "QelIscFile::ReadFileHeader - Version 1.3 incorrect header."},
      // A collection takes a maximum length of all ones as unknown, then computes it as 0.
      {"maximum length -1", "qel-pc-fis-1.3\nmi: numSets=1 maxLen=-1 abLen=10\n1: 2 (3)\n",
       "QelIscFile::ReadFileHeader - Maximum set length out of range."},
      {"maximum length beyond 32 bits",
       "qel-pc-fis-1.3\nmi: numSets=1 maxLen=99999999999999999999 abLen=10\n1: 2 (3)\n",
       "QelIscFile::ReadFileHeader - Maximum set length out of range."},
      // sscanf would wrap these to 3, 10 and all ones: the checked reading refuses them.
      {"maximum length wrapping to a small one",
       "qel-pc-fis-1.3\nmi: numSets=1 maxLen=4294967299 abLen=10\n1: 2 (3)\n",
       "QelIscFile::ReadFileHeader - Header number out of range."},
      {"alphabet length beyond 32 bits",
       "qel-pc-fis-1.3\nmi: numSets=1 maxLen=3 abLen=4294967306\n1: 2 (3)\n",
       "QelIscFile::ReadFileHeader - Header number out of range."},
      {"set count beyond 64 bits",
       "qel-pc-fis-1.3\nmi: numSets=18446744073709551616 maxLen=3 abLen=10\n1: 2 (3)\n",
       "QelIscFile::ReadFileHeader - Header number out of range."},
      {"empty line", header + "\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Empty line in file, that's rather odd, dude."},
      {"too few items", header + "3: 1 5 (12)\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Item set line cut short."},
      {"no support", header + "2: 1 5\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Item set line cut short."},
      {"no count", header + "x: 1 5 (2)\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Item set line cut short."},
      // Numbers that do not fit 32 bits must not wrap into other items.
      {"item beyond 32 bits", header + "2: 1 4294967299 (5)\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Number out of range in item set line."},
      {"support beyond 32 bits", header + "1: 1 (4294967296)\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Number out of range in item set line."},
      {"count beyond 32 bits", header + "4294967297: 1 (5)\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Number out of range in item set line."},
      {"negative beyond 32 bits", header + "1: -2147483649 (5)\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Number out of range in item set line."},
      {"longer than maxLen", header + "4: 1 2 3 4 (2)\n1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Item set has more items than the maximum set length of "
       "the header."},
      {"truncated file", header + "1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Unexpected end of file."},
      {"line too long", header + longLine + "1: 2 (3)\n",
       "QelIscFile::ReadNextItemSet - Line longer than the line buffer."},
  };
  for (const Case& c : cases) {
    testcommon::WriteText(dir.File("bad.isc"), c.text);
    // Loading all sets makes errors in the item lines surface during the open call as well. Should
    // a case not throw, the delete frees the collection and the text differs from the expected
    // message.
    EXPECT_EQ(ThrownText([&] {
                delete OpenWith<QelIscFile>(dir.File("bad.isc"), ItemSetTypeUint16, true);
              }),
              c.error)
        << c.name;
  }
}

// Once the database has bin sizes, support and number of rows can differ, so a file with sepRows=0
// is refused. Both files share the same item line, which leaves the sepRows value as the only
// difference between them.
TEST_F(QelIscFileTest, BinnedDatabaseNeedsOccurrences) {
  Database binned;
  binned.SetHasBinSizes(true);
  const std::string rest = " iscOrder=d patType=t dbName=x\n1: 2 (3,1)\n";
  testcommon::WriteText(dir.File("plain.isc"),
                     "qel-pc-fis-1.3\nmi: numSets=1 maxLen=1 abLen=4 sepRows=0" + rest);
  testcommon::WriteText(dir.File("rows.isc"),
                     "qel-pc-fis-1.3\nmi: numSets=1 maxLen=1 abLen=4 sepRows=1" + rest);
  EXPECT_EQ(ThrownText([&] {
              // The sets are not loaded here, which shows that the header alone leads to the
              // refusal.
              delete OpenWith<QelIscFile>(dir.File("plain.isc"), ItemSetTypeUint8, false, &binned);
            }),
            "QelIscFile::ReadFileHeader - Reading a non-binned ISC for a binned-Database, that's "
            "odd.");
  std::unique_ptr<ItemSetCollection> ok(
      OpenWith<QelIscFile>(dir.File("rows.isc"), ItemSetTypeUint8, true, &binned));
  EXPECT_EQ(KeysOfLoaded(*ok), (std::vector<SetKey>{{{2}, 3, 1}}));
}

// For this item set type the alphabet length of the header is checked before sets are built. With
// a database its alphabet of 40 is the limit, and smaller values such as 12 pass; without one a
// fixed limit of 1600000 applies. Both limits are tested at the last accepted value and the first
// refused one.
TEST_F(QelIscFileTest, BitmapArrayAlphabetIsBounded) {
  Database database;
  database.SetItemSetType(ItemSetTypeBAI32);
  database.SetAlphabetSize(40);
  struct Case {
    const char* abLen;
    Database* database;
    std::string error;
  };
  const std::string beyondDatabase =
      "QelIscFile::ReadFileHeader - Alphabet length exceeds the alphabet of the database.";
  const std::string tooLarge =
      "QelIscFile::ReadFileHeader - Alphabet length too large for bitmap-array item sets.";
  const Case cases[] = {
      {"40", &database, ""},
      {"12", &database, ""},
      {"41", &database, beyondDatabase},
      {"2147483647", &database, beyondDatabase},
      // Opened by file type, the reader sees no database: the header is all it has.
      {"1600000", nullptr, ""},
      {"1600001", nullptr, tooLarge},
      {"4294967295", nullptr, tooLarge},
  };
  for (const Case& c : cases) {
    testcommon::WriteText(dir.File("bai.isc"), std::string("qel-pc-fis-1.3\nmi: numSets=1 maxLen=2 "
                                                         "abLen=") +
                                                   c.abLen + " sepRows=0\n2: 3 9 (4)\n");
    // Declared outside the lambda so that an accepted collection outlives the call. After a
    // refusal it stays null, and the check of the sets is skipped.
    std::unique_ptr<ItemSetCollection> read;
    EXPECT_EQ(ThrownText([&] {
                read.reset(OpenWith<QelIscFile>(dir.File("bai.isc"), ItemSetTypeBAI32, true,
                                                c.database));
              }),
              c.error.empty() ? "(nothing thrown)" : c.error)
        << c.abLen;
    if (read) {
      EXPECT_EQ(KeysOfLoaded(*read), (std::vector<SetKey>{{{3, 9}, 4, 4}})) << c.abLen;
    }
  }
}

// The first three calls go to a writer without an open file, and each names itself in its message.
// WriteLoadedItemSetCollection() opens the file on its own, so it gets past that check and fails
// on the missing maximum length instead.
TEST_F(QelIscFileTest, WriterRefusals) {
  ItemSetCollection noLength(nullptr, ItemSetTypeUint16);
  noLength.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint16, {1, 2}, 1, 0)}), 1);
  QelIscFile closed;
  EXPECT_EQ(ThrownText([&] { closed.WriteHeader(&noLength, 1); }),
            "QelIscFile::WriteHeader - No file handle open");
  EXPECT_EQ(ThrownText([&] { closed.WriteItemSet(noLength.GetLoadedItemSetAt(0)); }),
            "QelIscFile::WriteItemSet - No file handle open");
  EXPECT_EQ(ThrownText([&] { closed.WriteLoadedItemSets(&noLength); }),
            "QelIscFile::WriteLoadedItemSets - No file handle open");
  EXPECT_EQ(ThrownText([&] { closed.WriteLoadedItemSetCollection(&noLength, dir.File("x.isc")); }),
            "QelIscFile::WriteHeader - No maximum set length available");
  // The header promises a maximum length; a longer set would be unreadable.
  noLength.SetMaxSetLength(1);
  // With the maximum now set to 1, the header can be written and the two-item set is what gets
  // refused.
  QelIscFile tooLong;
  EXPECT_EQ(ThrownText([&] { tooLong.WriteLoadedItemSetCollection(&noLength, dir.File("y.isc")); }),
            "QelIscFile::WriteItemSet - Item set has more items than the maximum set length.");
}

TEST_F(QelIscFileTest, FileObjectBasics) {
  testcommon::WriteText(dir.File("chess.isc"), kChessFile);
  QelIscFile file;
  file.CloseAndRemoveFile();  // never opened: nothing happens
  file.OpenFile(dir.File("chess.isc"), FileReadText);
  // The second open must fail without disturbing the first: name and size below still belong to
  // chess.isc.
  EXPECT_EQ(ThrownText([&] { file.OpenFile(dir.File("other.isc"), FileWriteText); }),
            "PatternCollectionFile::OpenFile - Filehandle already open");
  EXPECT_EQ(file.GetFilename(), dir.File("chess.isc"));
  EXPECT_EQ(file.GetFileSize(), std::string(kChessFile).size());
  // Open() has its own check and message for an object that already holds a file, separate from
  // that of OpenFile().
  EXPECT_EQ(ThrownText([&] { file.Open(dir.File("chess.isc")); }),
            "QelIscFile::Open - LomIscFile already opened a file...");
  // This closes the handle and also deletes the file on disk, as the next two checks confirm.
  file.CloseAndRemoveFile();
  EXPECT_FALSE(FileUtils::FileExists(dir.File("chess.isc")));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ThrownText([&] { file.OpenFile(dir.File("missing/none.isc"), FileReadText); }),
            "PatternCollectionFile::OpenFile - Unable to open file");

  struct Case {
    // A std::function lets lambdas of different types share one array.
    std::function<void()> action;
    const char* error;
  };
  BinaryQelIscFile binary;
  // The prefix of each message shows which class answered. QelIscFile reports its own name for the
  // read calls, while BinaryQelIscFile falls back on IscFile or PatternCollectionFile.
  const Case cases[] = {
      {[&] { file.ReadPattern(0); }, "QelIscFile::ReadPattern - Not implemented."},
      {[&] { file.ReadPatterns(nullptr, 0, 0, 0); }, "QelIscFile::ReadPatterns - Not implemented."},
      {[&] { binary.ReadPattern(0); }, "IscFile::ReadPattern - Not implemented."},
      {[&] { binary.WritePatterns(nullptr, 0); }, "IscFile::WritePatterns - Not implemented."},
      {[&] { binary.WritePatternCollection(nullptr, ""); },
       "IscFile::WritePatternCollection - Not implemented."},
      {[&] { binary.GetNumPatterns(); }, "PatternCollectionFile::GetNumPatterns - Not implemented."},
      {[&] { IscFile::Create(IscFileType::Unknown); },
       "IscFile::Create - That's a pretty weird ISC file type you got there, dude..."},
  };
  for (const Case& c : cases) EXPECT_EQ(ThrownText(c.action), c.error);
  for (IscFileType type : {IscFileType::Fimi, IscFileType::Qel, IscFileType::BinaryQel}) {
    std::unique_ptr<IscFile> created(IscFile::Create(type));
    EXPECT_EQ(created->GetType(), type);
  }
}

// Reading used to hand the file object itself to the collection, which deleted it: a double
// free for an object on the stack. Now each collection reads through an object of its own.
template <class File>
void ExpectStackObjectReadsTwice(const std::string& path) {
  // Three file formats run through the same checks, so the path is added to failure messages to
  // tell them apart.
  SCOPED_TRACE(path);
  VerbosityGuard quiet(0);
  File file;
  file.SetDataType(ItemSetTypeUint16);
  // The same object is used for two reads in a row, which works only if the first one leaves it
  // closed and reusable.
  std::unique_ptr<ItemSetCollection> loaded(file.Read(path));
  std::unique_ptr<ItemSetCollection> opened(file.Open(path));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_NE(loaded->GetIscFile(), &file);
  EXPECT_NE(opened->GetIscFile(), &file);
  EXPECT_NE(loaded->GetIscFile(), opened->GetIscFile());
  // An ASSERT rather than an EXPECT, because the last line accesses the loaded set at index 0.
  ASSERT_EQ(loaded->GetNumLoadedPatterns(), 2u);
  // One set comes from the file on demand and the other from memory; they must agree.
  std::unique_ptr<ItemSet> first(opened->GetNextItemSet());
  EXPECT_EQ(KeyOf(first.get()), KeyOf(loaded->GetLoadedItemSetAt(0)));
}

// The same two sets are supplied in three formats. The Fimi text has no header and no lengths,
// just items and support, and the binary file is produced by its own writer because it cannot be
// given as literal text.
TEST_F(QelIscFileTest, ReadingLeavesTheFileObjectTheCallers) {
  testcommon::WriteText(dir.File("chess.isc"), kChessFile);
  testcommon::WriteText(dir.File("chess.fi"), "1 5 9 (12)\n2 (3)\n");
  {
    // The scope ends the writer, and with it its hold on the file, before the file is read below.
    BinaryQelIscFile out;
    ASSERT_TRUE(out.WriteItemSetCollection(ChessCollection(false).get(), dir.File("chess.bisc")));
  }
  ExpectStackObjectReadsTwice<QelIscFile>(dir.File("chess.isc"));
  ExpectStackObjectReadsTwice<FimiIscFile>(dir.File("chess.fi"));
  ExpectStackObjectReadsTwice<BinaryQelIscFile>(dir.File("chess.bisc"));
}

}  // namespace
