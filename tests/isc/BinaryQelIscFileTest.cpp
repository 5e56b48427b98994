/*
 * Checks the binary item set file format in both directions. Item sets written through the
 * whole-collection writer are compared with spelled-out bytes and header lines, then read back
 * through OpenWith. Hand-made files show which headers the reader accepts and the exact error text
 * for those it refuses, and the last tests cover the writer's refusals and the bitmap size taken
 * from a database. Comparisons go through KeyOf, which reduces an item set to its items, support
 * and occurrence count.
 */
#include "IscTestSupport.h"
#include "common/FileText.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "db/Database.h"
#include "isc/BinaryQelIscFile.h"
#include "isc/ItemSetCollection.h"

using namespace isctest;
using testcommon::ThrownText;

namespace {

// The file's bytes after its two text header lines.
std::vector<uint8_t> RecordBytes(const std::string& path) {
  // Works on bytes because the records are binary. Counting stops at the second line end, so a
  // byte 0x0A inside a record is not mistaken for one. With fewer than two line ends the result is
  // empty.
  const std::vector<uint8_t> bytes = isctest::ReadBytes(path);
  size_t lineEnds = 0, pos = 0;
  while (pos < bytes.size() && lineEnds < 2)
    if (bytes[pos++] == '\n') ++lineEnds;
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
}

std::string HeaderText(const std::string& path) {
  const std::string text = testcommon::ReadText(path);
  // Both line ends are part of the result. If the second is missing, npos + 1 wraps to 0 and the
  // text returned is empty.
  const size_t second = text.find('\n', text.find('\n') + 1);
  return text.substr(0, second + 1);
}

// An item set with the bytes its record must have. `name` also serves as the file name, and
// `occurrences` reaches the file only when `sepRows` is set.
struct RecordCase {
  const char* name;
  ItemSetType type;
  std::vector<uint32_t> items;
  uint32_t support, occurrences, alphabetLength;
  bool sepRows;
  std::vector<uint8_t> record;
};

class BinaryQelIscFileTest : public ::testing::Test {
 protected:
  // Writes one item set through the whole-collection writer.
  void WriteOne(const RecordCase& c, const std::string& path) {
    // The collection has no database, so what the header says must come from the setters below and
    // the item set itself.
    ItemSetCollection collection(nullptr, c.type);
    collection.SetLoadedItemSets(
        NewArray({MakeSet(c.type, c.items, c.support, c.occurrences, c.alphabetLength)}), 1);
    collection.SetNumPatterns(1);
    collection.SetAlphabetLength(c.alphabetLength);
    // Decides whether a record carries the occurrence count as a second number after the support.
    collection.SetHasSepNumRows(c.sepRows);
    collection.SetMinSup(c.support);
    BinaryQelIscFile file;
    EXPECT_TRUE(file.WriteItemSetCollection(&collection, path));
  }

  testcommon::TempDir dir;
};

TEST_F(BinaryQelIscFileTest, RecordsByteForByteAndBack) {
  // Numbers are stored with the lowest byte first. In the first case item 0 is the top bit of word
  // 0, 0x80000000, written 00 00 00 80, and item 33 is the second highest bit of word 1, written
  // 00 00 00 40; the support 7 follows the 16 bitmap bytes. A uint16 record starts with a 2-byte
  // item count, then the 4-byte support, then 2 bytes per item: 300 is 0x012C, written 2C 01. In
  // the first bai32 case items 33 and 39 set bits 1 and 7 of the second word, 0x82.
  const RecordCase cases[] = {
      // bm128 words hold their items from the highest-order bit down.
      {"bm128", ItemSetTypeBM128, {0, 33}, 7, 7, 128, false,
       {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0, 0, 0}},
      {"bm128 with rows", ItemSetTypeBM128, {31, 127}, 9, 4, 128, true,
       {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x09, 0, 0, 0, 0x04, 0, 0, 0}},
      {"uint16 with rows", ItemSetTypeUint16, {3, 300}, 2, 1, 400, true,
       {0x02, 0x00, 0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x03, 0x00, 0x2C, 0x01}},
      {"uint16", ItemSetTypeUint16, {65535}, 5, 5, 65536, false,
       {0x01, 0x00, 0x05, 0, 0, 0, 0xFF, 0xFF}},
      // Only the count and the support: there are no item bytes to write.
      {"empty uint16", ItemSetTypeUint16, {}, 3, 3, 10, false, {0x00, 0x00, 0x03, 0, 0, 0}},
      // bai32 words hold their items from the lowest-order bit up; 40 items need two words.
      {"bai32", ItemSetTypeBAI32, {0, 33, 39}, 5, 5, 40, false,
       {0x01, 0, 0, 0, 0x82, 0, 0, 0, 0x05, 0, 0, 0}},
      // No alphabet, no bitmap words: the record is the support alone.
      {"bai32 without alphabet", ItemSetTypeBAI32, {}, 5, 5, 0, false, {0x05, 0, 0, 0}},
  };
  for (const RecordCase& c : cases) {
    const std::string path = dir.File(std::string(c.name) + ".bisc");
    WriteOne(c, path);
    EXPECT_EQ(RecordBytes(path), c.record) << c.name;
    // The caller owns the collection that OpenWith returns. With `true`, as here, the item sets
    // are then found through GetLoadedItemSetAt.
    std::unique_ptr<ItemSetCollection> read(OpenWith<BinaryQelIscFile>(path, c.type, true));
    // Must stop the test on failure, since the next line takes the item set at index 0.
    ASSERT_EQ(read->GetNumLoadedPatterns(), 1u) << c.name;
    const ItemSet* itemSet = read->GetLoadedItemSetAt(0);
    EXPECT_EQ(itemSet->GetType(), c.type);
    // A file without separate row counts gives the support back as the occurrence count. In the
    // first case with rows the two differ, 9 and 4, so a swap would show.
    EXPECT_EQ(KeyOf(itemSet), (SetKey{c.items, c.support, c.sepRows ? c.occurrences : c.support}))
        << c.name;
    EXPECT_EQ(read->HasSepNumRows(), c.sepRows);
  }
}

TEST_F(BinaryQelIscFileTest, HeaderLinesAndMetadata) {
  // The empty name and record are not used by WriteOne.
  WriteOne({"", ItemSetTypeBM128, {0, 33}, 7, 7, 128, false, {}}, dir.File("one.bisc"));
  // WriteOne sets no maximum length, yet the header has maxLen=2, the size of {0, 33}: the
  // whole-collection writer works it out. The question marks stand for the pattern type and
  // database name that were never set.
  EXPECT_EQ(HeaderText(dir.File("one.bisc")),
            "binlomfis-1.2\nmi: numSets=1 minSup=7 maxLen=2 abLen=128 sepRows=0 iscOrder=u "
            "patType=? dbName=? dType=bm128\n");
  // With `false` the item sets are fetched one by one through GetNextItemSet, and the caller owns
  // each one it gets.
  std::unique_ptr<ItemSetCollection> read(
      OpenWith<BinaryQelIscFile>(dir.File("one.bisc"), ItemSetTypeBM128, false));
  EXPECT_EQ(read->GetNumPatterns(), 1u);
  EXPECT_EQ(read->GetMaxSetLength(), 2u);
  EXPECT_EQ(read->GetAlphabetLength(), 128u);
  std::unique_ptr<ItemSet> itemSet(read->GetNextItemSet());
  EXPECT_EQ(KeyOf(itemSet.get()), (SetKey{{0, 33}, 7, 7}));
}

TEST_F(BinaryQelIscFileTest, AcceptedHeaderForms) {
  // The first word reads as 0x00000080, so bit 7 is set. Items count from the highest bit down,
  // which makes it item 31 - 7 = 24, as expected below; the last four bytes are the support 3.
  const std::vector<uint8_t> record = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
  // Built from a range, so the zero bytes stay in the string and do not end it.
  const std::string body(record.begin(), record.end());
  // The 1.1 header has no dType field, so the reader needs a database to learn the item set type.
  Database bm128Database;
  bm128Database.SetItemSetType(ItemSetTypeBM128);
  struct Case {
    const char* name;
    std::string header;
    Database* database;
  };
  const Case cases[] = {
      {"1.2 with minSup",
       "binlomfis-1.2\nmi: numSets=1 minSup=3 maxLen=1 abLen=8 sepRows=0 iscOrder=d patType=tiles "
       "dbName=x dType=bm128\n", nullptr},
      {"1.2 without minSup",
       "binlomfis-1.2\nmi: numSets=1 maxLen=1 abLen=8 sepRows=0 iscOrder=d patType=tiles dbName=x "
       "dType=bm128\n", nullptr},
      {"1.1 takes the database's type",
       "binlomfis-1.1\nmi: numSets=1 maxLen=1 abLen=8 sepRows=0 iscOrder=d patType=tiles "
       "dbName=x\n", &bm128Database},
  };
  for (const Case& c : cases) {
    testcommon::WriteText(dir.File("h.bisc"), c.header + body);
    std::unique_ptr<ItemSetCollection> read(
        OpenWith<BinaryQelIscFile>(dir.File("h.bisc"), ItemSetTypeBM128, true, c.database));
    // The letter d in the header's iscOrder stands for this order.
    EXPECT_EQ(read->GetIscOrder(), SupportDescLengthDesc) << c.name;
    EXPECT_EQ(read->GetDatabaseName(), "x") << c.name;
    ASSERT_EQ(read->GetNumLoadedPatterns(), 1u) << c.name;
    EXPECT_EQ(KeyOf(read->GetLoadedItemSetAt(0)), (SetKey{{24}, 3, 3})) << c.name;
  }
}

TEST_F(BinaryQelIscFileTest, RefusesBrokenFiles) {
  // Announces two uint16 item sets of at most 2 items; several cases below break just one of these
  // promises. The first line is 14 characters long with its line end, so header.substr(14) leaves
  // the second line to go under another version.
  const std::string header =
      "binlomfis-1.2\nmi: numSets=2 maxLen=2 abLen=400 sepRows=0 iscOrder=d patType=t dbName=x "
      "dType=uint16\n";
  auto record = [](std::vector<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); };
  // A complete record: one item, support 4, item 9.
  const std::string good = record({1, 0, 4, 0, 0, 0, 9, 0});
  struct Case {
    const char* name;
    std::string text;
    ItemSetType preferred;
    std::string error;
  };
  // The first record is good in the cut-short and too-long cases, so the error has to come from
  // the second. "items cut short" claims 2 items but has the bytes of one, "longer than maxLen" is
  // complete but has 3 items where the header allows 2, and "records missing" ends after one of
  // the two announced sets.
  const Case cases[] = {
      {"not binlomfis", "hello\n", ItemSetTypeUint16,
       "BinaryQelIscFile::ReadFileHeader - Can only read binlomfis files."},
      {"version 1.0", "binlomfis-1.0\n" + header.substr(14), ItemSetTypeUint16,
       "BinaryQelIscFile::ReadFileHeader - Can only read binlomfis version 1.1 and 1.2 files."},
      {"version 2.1", "binlomfis-2.1\n" + header.substr(14), ItemSetTypeUint16,
       "BinaryQelIscFile::ReadFileHeader - Can only read binlomfis version 1.1 and 1.2 files."},
      {"maximum length -1",
       "binlomfis-1.2\nmi: numSets=0 maxLen=-1 abLen=4 sepRows=0 iscOrder=d patType=t dbName=x "
       "dType=uint16\n",
       ItemSetTypeUint16, "BinaryQelIscFile::ReadFileHeader - Maximum set length out of range."},
      // sscanf would wrap these to 4 and 2: the checked reading refuses them.
      {"alphabet length beyond 32 bits",
       "binlomfis-1.2\nmi: numSets=0 maxLen=2 abLen=4294967300 sepRows=0 iscOrder=d patType=t "
       "dbName=x dType=uint16\n",
       ItemSetTypeUint16, "BinaryQelIscFile::ReadFileHeader - Header number out of range."},
      {"minimum support beyond 32 bits",
       "binlomfis-1.2\nmi: numSets=0 minSup=4294967298 maxLen=2 abLen=4 sepRows=0 iscOrder=d "
       "patType=t dbName=x dType=uint16\n",
       ItemSetTypeUint16, "BinaryQelIscFile::ReadFileHeader - Header number out of range."},
      {"two values", "binlomfis-1.2\nmi: numSets=2 maxLen=2\n", ItemSetTypeUint16,
       "BinaryQelIscFile::ReadFileHeader - Incorrect header."},
      {"other type", header + good + good, ItemSetTypeBM128,
       "BinaryQelIscFile::ReadFileHeader - Preferred data type does not equal the data type of "
       "the file. Things are bound to go sour, and we don't like sour. Sweeten it!"},
      {"no record layout",
       "binlomfis-1.2\nmi: numSets=1 maxLen=2 abLen=4 sepRows=0 iscOrder=d patType=t dbName=x "
       "dType=uint8\n",
       ItemSetTypeUint8,
       "BinaryQelIscFile::ReadFileHeader - Cannot read records of item set type uint8."},
      {"record cut short", header + good + record({1, 0, 4, 0, 0}), ItemSetTypeUint16,
       "BinaryQelIscFile::ReadBuf - Record cut short."},
      {"items cut short", header + good + record({2, 0, 4, 0, 0, 0, 9, 0}), ItemSetTypeUint16,
       "BinaryQelIscFile::ReadBuf - Record cut short."},
      {"longer than maxLen", header + good + record({3, 0, 4, 0, 0, 0, 1, 0, 2, 0, 3, 0}),
       ItemSetTypeUint16,
       "BinaryQelIscFile::ReadNextUint16ItemSet - Item set has more items than the maximum set "
       "length of the header."},
      {"records missing", header + good, ItemSetTypeUint16,
       "BinaryQelIscFile::ReadBuf - Record cut short."},
  };
  for (const Case& c : cases) {
    testcommon::WriteText(dir.File("bad.bisc"), c.text);
    // The texts must be equal as a whole, not just contain each other. The delete frees the
    // collection should a broken file be accepted after all.
    EXPECT_EQ(ThrownText([&] {
                delete OpenWith<BinaryQelIscFile>(dir.File("bad.bisc"), c.preferred, true);
              }),
              c.error)
        << c.name;
  }
}

// Goes through the writer's refusals in the order in which its steps need things: an open file,
// then a maximum set length, then a type it can store.
TEST_F(BinaryQelIscFileTest, WriterRefusals) {
  ItemSetCollection collection(nullptr, ItemSetTypeBM128);
  collection.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeBM128, {1}, 1, 0)}), 1);
  collection.SetNumPatterns(1);
  {
    // This writer lives in its own block, so it is gone before the check that it left no file.
    BinaryQelIscFile file;
    EXPECT_EQ(
        ThrownText([&] { file.WriteLoadedItemSetCollection(&collection, dir.File("l.bisc")); }),
              "BinaryQelIscFile::WriteLoadedItemSetCollection - We drop this shizzle like it's hot.");
  }
  // The refusal has to come before the file is created.
  EXPECT_FALSE(FileUtils::FileExists(dir.File("l.bisc")));

  // Stays without a file for the next three calls, each of which must refuse by itself. Opening it
  // earlier would change the errors they give.
  BinaryQelIscFile closed;
  EXPECT_EQ(ThrownText([&] { closed.WriteHeader(&collection, 1); }),
            "BinaryQelIscFile::WriteHeader - No file handle open");
  EXPECT_EQ(ThrownText([&] { closed.WriteItemSet(collection.GetLoadedItemSetAt(0)); }),
            "BinaryQelIscFile::WriteItemSet - No file handle open");
  EXPECT_EQ(ThrownText([&] { closed.WriteLoadedItemSets(&collection); }),
            "BinaryQelIscFile::WriteLoadedItemSets - No file handle open");
  // With a file open, the header now fails on the next missing thing: nothing has set a maximum
  // length on this collection, and WriteHeader does not work it out.
  closed.OpenFile(dir.File("h.bisc"), FileWriteText);
  EXPECT_EQ(ThrownText([&] { closed.WriteHeader(&collection, 1); }),
            "BinaryQelIscFile::WriteHeader - No maximum set length available");
  // The failed header leaves the file open, so a second OpenFile on the same object is refused.
  EXPECT_EQ(ThrownText([&] { closed.OpenFile(dir.File("h.bisc"), FileWriteText); }),
            "BinaryQelIscFile::OpenFile - Filehandle already open");

  // Item sets without a record layout, or of another type than the header's, are refused
  // rather than silently left out.
  ItemSetCollection narrow(nullptr, ItemSetTypeUint8);
  narrow.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint8, {1}, 1, 0)}), 1);
  narrow.SetNumPatterns(1);
  BinaryQelIscFile narrowFile;
  // A type without a record layout is caught at the header, before any item set is looked at.
  EXPECT_EQ(ThrownText([&] { narrowFile.WriteItemSetCollection(&narrow, dir.File("n.bisc")); }),
            "BinaryQelIscFile::WriteHeader - Cannot store item sets of type uint8.");
  // The collection says uint16 but holds a uint32 set. The header alone is acceptable, so the
  // mismatch shows only when the set itself is written.
  ItemSetCollection mixed(nullptr, ItemSetTypeUint16);
  mixed.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint32, {1}, 1, 0)}), 1);
  mixed.SetNumPatterns(1);
  BinaryQelIscFile mixedFile;
  EXPECT_EQ(ThrownText([&] { mixedFile.WriteItemSetCollection(&mixed, dir.File("m.bisc")); }),
            "BinaryQelIscFile::WriteItemSet - Item set type differs from the data type of the "
            "header.");
}

TEST_F(BinaryQelIscFileTest, BitmapSizeFollowsTheDatabase) {
  WriteOne({"", ItemSetTypeBAI32, {0, 33, 39}, 5, 5, 40, false, {}}, dir.File("b.bisc"));
  Database database;
  database.SetItemSetType(ItemSetTypeBAI32);
  // A bai32 record does not store its own bitmap size. An alphabet of 40 items needs two 32-bit
  // words; with one, the reader would miss items 33 and 39 and take the second word for the
  // support.
  database.SetAlphabetSize(40);
  std::unique_ptr<ItemSetCollection> read(
      OpenWith<BinaryQelIscFile>(dir.File("b.bisc"), ItemSetTypeBAI32, false, &database));
  std::unique_ptr<ItemSet> itemSet(read->GetNextItemSet());
  EXPECT_EQ(KeyOf(itemSet.get()), (SetKey{{0, 33, 39}, 5, 5}));
  // Reading set by set keeps the file open inside the collection, so opening again through the
  // same object must be refused, even for the same path.
  EXPECT_EQ(ThrownText([&] { read->GetIscFile()->Open(dir.File("b.bisc")); }),
            "BinaryQelIscFile::Open - BinaryLomIscFile already opened a file...");
}

}  // namespace
