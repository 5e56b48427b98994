/*
 * Checks that databases read from gzip files equal those read from the same bytes uncompressed,
 * and that broken input or a wrong path ends in a precise error. Each test writes its files into a
 * temporary directory and reads them back through ReadFile. Successful reads are compared as whole
 * databases or by name and path, failures by the start or the whole of the thrown text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DbTestFiles.h"
#include "common/FileText.h"
#include "common/GzipFile.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "db/Database.h"
#include "support/Verbosity.h"

namespace {

using testcommon::TempDir;
using testcommon::ThrownText;
using testcommon::WriteGzip;

// Enough rows that the compressed file spans many blocks of the line reader's buffer.
std::string ManyRows() {
  // The unsigned state wraps modulo 2^32, so each run gives the same text. Its upper half taken
  // modulo 300 is the item: the first new state is 3554416254, its upper half 54236, the item 236.
  // Repeats within a row are possible.
  std::string text;
  uint32_t state = 12345;
  for (int r = 0; r < 20000; ++r) {
    for (int i = 0; i < 8; ++i) {
      state = state * 1103515245u + 12345u;
      text += std::to_string((state >> 16) % 300) + (i < 7 ? " " : "\n");
    }
  }
  return text;
}

std::unique_ptr<Database> ReadFile(const std::string& path) {
  return std::unique_ptr<Database>(Database::ReadDatabaseFile(path, ItemSetTypeUint));
}

TEST(CompressedInput, GzipFilesReadAsTheirPlainSource) {
  VerbosityGuard quiet(0);
  TempDir dir;
  const std::string fimi = ManyRows();
  dir.Write("many.dat", fimi);
  WriteGzip(dir.File("many.dat.gz"), fimi);
  std::unique_ptr<Database> plain = ReadFile(dir.File("many.dat"));
  Database::WriteDatabase(plain.get(), dir.File("many.db"), "", DbFileTypeUnknown,
                          DbTranslateByFileType);
  WriteGzip(dir.File("many.db.gz"), testcommon::ReadText(dir.File("many.db")));

  for (const char* format : {"dat", "db"}) {
    SCOPED_TRACE(format);
    std::unique_ptr<Database> source = ReadFile(dir.File("many.") + format);
    std::unique_ptr<Database> compressed = ReadFile(dir.File("many.") + format + ".gz");
    dbtest::ExpectSameDatabase(*compressed, *source);
    EXPECT_EQ(compressed->GetName(), "many");
  }
}

TEST(CompressedInput, CutOrDamagedFilesAreErrors) {
  VerbosityGuard quiet(0);
  TempDir dir;
  WriteGzip(dir.File("whole.dat.gz"), ManyRows());
  const std::string whole = testcommon::ReadText(dir.File("whole.dat.gz"));
  std::string damaged = whole;
  // XOR with 0x55 flips four bits, so the byte differs from its old value whatever that was.
  damaged[damaged.size() / 2] ^= 0x55;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A gzip file ends in eight bytes, checksum then length. Cutting 6 keeps the compressed data
  // whole but leaves two bytes of the checksum, so the text is complete and just the trailer gives
  // the cut away.
  const Case cases[] = {
      {"cut in the middle", whole.substr(0, whole.size() / 2)},
      {"cut before the checksum", whole.substr(0, whole.size() - 6)},
      {"a damaged byte", damaged},
  };
  for (const Case& c : cases) {
    dir.Write("broken.dat.gz", c.bytes);
    const std::string error = ThrownText([&] { ReadFile(dir.File("broken.dat.gz")); });
    EXPECT_EQ(error.rfind("FimiDbFile::Read - ", 0), 0u) << c.name << ": " << error;
  }
}

// Texts that end just before, at and just after the edges of the blocks a compressed file is
// inflated in ahead of the reader (256 KB) read as their plain files do.
TEST(CompressedInput, TextsEndingAtBlockEdgesReadWhole) {
  VerbosityGuard quiet(0);
  TempDir dir;
  constexpr size_t kBlock = size_t{1} << 18;
  // Rows of 4 bytes fill the text and a 2-byte row closes the gap: kBlock - 2 = 262142 is 65535
  // long rows plus one short one. Sizes must therefore be even.
  for (const size_t size : {kBlock - 2, kBlock, kBlock + 2, 2 * kBlock}) {
    SCOPED_TRACE(size);
    std::string text;
    while (text.size() + 4 <= size) text += "1 2\n";
    if (text.size() < size) text += "3\n";
    ASSERT_EQ(text.size(), size);
    dir.Write("edge.dat", text);
    WriteGzip(dir.File("edge.dat.gz"), text);
    dbtest::ExpectSameDatabase(*ReadFile(dir.File("edge.dat.gz")), *ReadFile(dir.File("edge.dat")));
  }
}

// A faulty first line stops the read while the rest is still being inflated ahead.
TEST(CompressedInput, AnErrorEarlyStopsTheReadOfALargeFile) {
  VerbosityGuard quiet(0);
  TempDir dir;
  WriteGzip(dir.File("early.dat.gz"), "1 2 x\n" + ManyRows() + ManyRows());
  const std::string error = ThrownText([&] { ReadFile(dir.File("early.dat.gz")); });
  EXPECT_EQ(error.rfind("FimiDbFile::Read - Invalid token on line 1, column 5: 'x'.", 0), 0u)
      << error;
}

TEST(CompressedInput, ReadDatabaseFileTakesThePathAsItIs) {
  VerbosityGuard quiet(0);
  TempDir dir;
  dir.Write("sub/mini.dat", "1 2\n2 3\n");
  dir.Write("mini.txt", "1 2\n");
  std::unique_ptr<Database> db = ReadFile(dir.File("sub/mini.dat"));
  EXPECT_EQ(db->GetName(), "mini");
  EXPECT_EQ(db->GetPath(), dir.Dir() + "sub/");
  const std::string prefix = "Database::ReadDatabaseFile - ";
  EXPECT_EQ(ThrownText([&] { ReadFile(dir.File("sub/none.dat")); }),
            prefix + "Unable to open '" + dir.File("sub/none.dat") +
                "': No such file or directory.");
  // The file exists, yet its extension names no known format and no .db is appended to the path,
  // so it is refused.
  EXPECT_EQ(ThrownText([&] { ReadFile(dir.File("mini.txt")); }),
            prefix + "Unknown database encoding of '" + dir.File("mini.txt") +
                "': name a .dat, .basket, .csv or .db file, optionally compressed (.gz), or give "
                "--input-format.");
}

}  // namespace
