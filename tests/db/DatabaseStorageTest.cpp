/*
 * Checks how database file names are built, split and looked up, and how the format follows from
 * extension and file type. ComposePath and SetFilePath are tested on strings alone; the other
 * tests write real files into a temporary directory and read or write them through Database.
 * Retrieval works on bare names relative to the current directory, so those tests change into the
 * temporary directory first. The expected error texts show which layer refused, Database itself or
 * a file reader or writer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DbTestFiles.h"
#include "common/FileText.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "common/WorkingDir.h"
#include "db/Database.h"
#include "support/Verbosity.h"

using testcommon::TempDir;
using testcommon::ThrownText;

namespace {

// Item 2 occurs three times, 1 and 3 once each. Translation gives the most frequent item code 0,
// so that is 2; the tie comes out as 3 with code 1 and 1 with code 2, which is the pair string 0:2
// 1:3 2:1 expected below.
const char kMini[] = "1 2\n2 3\n2\n";

std::unique_ptr<Database> Retrieve(const std::string& name,
                                   DbFileType type = DbFileTypeUnknown) {
  return std::unique_ptr<Database>(Database::RetrieveDatabase(name, ItemSetTypeUint, type));
}

TEST(DatabaseStorage, ComposePath) {
  struct Case {
    std::string directory, filename, extension;
    DbFileType type;
    std::string path, directoryAfter, filenameAfter, extensionAfter;
  };
  const Case cases[] = {
      {"", "chess", "", DbFileTypeUnknown, "chess.db", "", "chess.db", "db"},
      {"", "chess", "", DbFileTypeFimi, "chess.dat", "", "chess.dat", "dat"},
      {"", "chess.dat", "", DbFileTypeUnknown, "chess.dat", "", "chess.dat", "dat"},
      {"", "chess.txt", "", DbFileTypeUnknown, "chess.txt.db", "", "chess.txt.db", "db"},
      {"", "chess.txt", "", DbFileTypeFimi, "chess.txt.dat", "", "chess.txt.dat", "dat"},
      {"", "chess", ".dat", DbFileTypeUnknown, "chess.dat", "", "chess.dat", "dat"},
      {"", "chess.db", "dat", DbFileTypeUnknown, "chess.db.dat", "", "chess.db.dat", "dat"},
      {"", "chess.dat", ".dat", DbFileTypeQel, "chess.dat", "", "chess.dat", "dat"},
      {"data", "chess.dat", "", DbFileTypeUnknown, "data/chess.dat", "data/", "chess.dat", "dat"},
      {"", "a/b\\chess.dat", "", DbFileTypeUnknown, "a/b/chess.dat", "a/b/", "chess.dat", "dat"},
      {"data\\", "x/chess", "", DbFileTypeUnknown, "data\\chess.db", "data\\", "chess.db", "db"},
      {"", "v1.2/chess", "", DbFileTypeUnknown, "v1.2/chess.db", "v1.2/", "chess.db", "db"},
      // A compressed file's format is told by the extension before ".gz".
      {"", "chess.dat.gz", "", DbFileTypeUnknown, "chess.dat.gz", "", "chess.dat.gz", "dat"},
      {"", "chess.db.gz", "", DbFileTypeUnknown, "chess.db.gz", "", "chess.db.gz", "db"},
      {"", "chess.gz", "", DbFileTypeUnknown, "chess.gz.db", "", "chess.gz.db", "db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory + " | " + c.filename + " | " + c.extension);
    // ComposePath rewrites all three arguments in place, so it gets copies and their final values
    // are checked as well.
    std::string directory = c.directory, filename = c.filename, extension = c.extension;
    EXPECT_EQ(Database::ComposePath(directory, filename, extension, c.type), c.path);
    EXPECT_EQ(directory, c.directoryAfter);
    EXPECT_EQ(filename, c.filenameAfter);
    EXPECT_EQ(extension, c.extensionAfter);
  }
}

TEST(DatabaseStorage, SetFilePathSplitsTheLocation) {
  struct Case {
    std::string fullPath, path, filename;
  };
  // Just the separator before the filename becomes a slash, so c:\sets\chess gives c:\sets/ with
  // the inner backslash kept. A name without a known extension gets .db.
  const Case cases[] = {
      {"chess.dat", "", "chess.dat"},
      {"/data/sets/chess.dat", "/data/sets/", "chess.dat"},
      {"c:\\sets\\chess", "c:\\sets/", "chess.db"},
      {"sets/chess.txt", "sets/", "chess.txt.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullPath);
    Database db;
    db.SetFilePath(c.fullPath);
    EXPECT_EQ(db.GetPath(), c.path);
    EXPECT_EQ(db.GetFilename(), c.filename);
  }
}

TEST(DatabaseStorage, WriteDatabaseNames) {
  VerbosityGuard quiet(0);
  TempDir dir;
  std::unique_ptr<Database> db(Database::ReadDatabase(dir.Write("mini.dat", kMini), "",
                                                      ItemSetTypeUint, DbFileTypeUnknown,
                                                      DbTranslateByFileType));
  std::filesystem::create_directories(dir.File("sub"));
  const std::string d = dir.Path();
  struct Case {
    std::string filename, directory;
    DbFileType type;
    std::string path;
    bool native;
  };
  // An explicit type can append its extension even to a name that already has it, so x.db written
  // as DbFileTypeQel becomes x.db.db. With an unknown type the extension decides the format. The
  // directory argument wins over one in the filename: /elsewhere is dropped for z.dat.
  const Case cases[] = {
      {"x", d, DbFileTypeUnknown, d + "/x.db", true},
      {"x", d + "/", DbFileTypeFimi, d + "/x.dat", false},
      {"x.dat", d, DbFileTypeUnknown, d + "/x.dat", false},
      {"x.db", d, DbFileTypeUnknown, d + "/x.db", true},
      {"x.dat", d, DbFileTypeQel, d + "/x.dat.db", true},
      {"x.db", d, DbFileTypeQel, d + "/x.db.db", true},
      {"x.db", d, DbFileTypeFimi, d + "/x.db.dat", false},
      {"x.txt", d, DbFileTypeUnknown, d + "/x.txt.db", true},
      {d + "/sub/y", "", DbFileTypeUnknown, d + "/sub/y.db", true},
      {"/elsewhere/z.dat", d + "/sub", DbFileTypeUnknown, d + "/sub/z.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filename + " in " + c.directory);
    // Some cases share a path, such as x and x.db both giving x.db; removing the old file makes
    // sure the content read below is from this call.
    std::filesystem::remove(c.path);
    EXPECT_EQ(Database::WriteDatabase(db.get(), c.filename, c.directory, c.type,
                                      DbTranslateByFileType),
              c.path);
    std::string written = testcommon::ReadText(c.path);
    // A FIMI file gets the input values back, a native one the codes with a translator.
    EXPECT_EQ(written.rfind("qel-db-01-1.0\n", 0) == 0, c.native);
    if (c.native) {
      EXPECT_NE(written.find("\nit: 0:2 1:3 2:1\n"), std::string::npos);
    } else {
      EXPECT_EQ(written, "1 2\n2 3\n2\n");
    }
  }

  db->WriteToFile("w", d, DbFileTypeFimi);
  EXPECT_EQ(testcommon::ReadText(d + "/w.dat"), "1 2\n2 3\n2\n");
}

TEST(DatabaseStorage, WriteDatabaseErrors) {
  VerbosityGuard quiet(0);
  TempDir dir;
  // Read without translation, so the database has no translator. The FIMI case below needs that:
  // writing by file type would turn codes back into input values and fails for lack of one.
  std::unique_ptr<Database> db(Database::ReadDatabase(dir.Write("mini.dat", kMini), "",
                                                      ItemSetTypeUint, DbFileTypeUnknown,
                                                      DbNoTranslation));
  ASSERT_EQ(db->GetItemTranslator(), nullptr);
  const std::string d = dir.Path();
  EXPECT_EQ(ThrownText([&] {
              Database::WriteDatabase(db.get(), "x", d, static_cast<DbFileType>(9),
                                      DbTranslateByFileType);
            }),
            "Database::WriteDatabase - Unknown database encoding.");
  EXPECT_EQ(ThrownText([&] {
              Database::WriteDatabase(db.get(), "x", d, DbFileTypeQel,
                                      static_cast<DatabaseTranslationType>(9));
            }),
            "Database::WriteDatabase - Unknown DatabaseTranslationType.");
  EXPECT_EQ(ThrownText([&] {
              Database::WriteDatabase(db.get(), "x", d, DbFileTypeFimi, DbTranslateByFileType);
            }),
            "Database::WriteDatabase - Error: Could not write database.\n"
            "FimiDbFile::Write - Unable to translate without a translator");
  // The native format gets by without a translator here, so this call gets as far as opening the
  // file; the missing directory is not created.
  EXPECT_EQ(ThrownText([&] {
              Database::WriteDatabase(db.get(), "x", d + "/absent", DbFileTypeQel,
                                      DbTranslateByFileType);
            }),
            "Database::WriteDatabase - Error: Could not write database.\n"
            "QelDbFile::Write - Could not open file to write database to.");
}

TEST(DatabaseStorage, RetrieveByNameExtensionAndSubdirectory) {
  VerbosityGuard quiet(0);
  TempDir dir;
  testcommon::WorkingDir cwd(dir.Path());
  dir.Write("mini.dat", kMini);
  dir.Write("chess/chess[1].dat", "5 6\n6\n");

  std::unique_ptr<Database> db = Retrieve("mini.dat");
  EXPECT_EQ(db->GetName(), "mini");
  EXPECT_EQ(db->GetFilename(), "mini.dat");
  EXPECT_EQ(db->GetPath(), "");
  ASSERT_NE(db->GetItemTranslator(), nullptr);
  EXPECT_EQ(db->GetItemTranslator()->ToPairString(), "0:2 1:3 2:1");
  // The read asked for ItemSetTypeUint; with an alphabet of three items the result uses the 8-bit
  // type.
  EXPECT_EQ(db->GetItemSetType(), ItemSetTypeUint8);

  // The subdirectory searched is the name up to the bracket: chess[1].dat is found in chess/,
  // while GetName keeps the [1].
  db = Retrieve("chess[1].dat");
  EXPECT_EQ(db->GetName(), "chess[1]");
  EXPECT_EQ(db->GetPath(), "chess/");
  // Item 6 occurs twice and 5 once, so 6 is code 0 and 5 is code 1: the rows 5 6 and 6 become 0 1
  // and 0.
  EXPECT_EQ(dbtest::RowsOf(*db), (std::vector<dbtest::Items>{{0, 1}, {0}}));

  // A bare name means a native file, unless a file type says otherwise.
  EXPECT_EQ(ThrownText([&] { Retrieve("mini"); }),
            "Database::RetrieveDatabase - Unable to retrieve mini from repository directories.");
  EXPECT_EQ(Retrieve("mini", DbFileTypeFimi)->GetNumRows(), 3u);
  std::filesystem::create_directories("chess");
  // The native file stores codes together with the translator, which is why reading it back gives
  // both the coded rows and the pairs 0:6 1:5.
  Database::WriteDatabase(db.get(), "chess/chess", "", DbFileTypeQel, DbTranslateByFileType);
  db = Retrieve("chess");
  EXPECT_EQ(db->GetName(), "chess");
  EXPECT_EQ(db->GetPath(), "chess/");
  EXPECT_EQ(db->GetItemTranslator()->ToPairString(), "0:6 1:5");
  // The native reader does not translate, whatever the file holds.
  EXPECT_EQ(dbtest::RowsOf(*db), (std::vector<dbtest::Items>{{0, 1}, {0}}));
}

TEST(DatabaseStorage, RetrieveAndReadErrors) {
  VerbosityGuard quiet(0);
  TempDir dir;
  testcommon::WorkingDir cwd(dir.Path());
  dir.Write("mini.dat", kMini);
  dir.Write("empty.dat", "");
  dir.Write("mini.txt", kMini);
  struct Case {
    std::string name;
    DbFileType type;
    std::string error;
  };
  const std::string prefix = "Database::RetrieveDatabase - ";
  // Both slash kinds count as a path. mini.txt exists but is refused by its extension, and an
  // unknown type value is refused despite the .dat name. empty.dat is found, so its error comes
  // from the reader and lacks the Database prefix.
  const Case cases[] = {
      {"sub/mini.dat", DbFileTypeUnknown,
       prefix + "Please provide a database name to retrieve, not a path"},
      {"sub\\mini.dat", DbFileTypeUnknown,
       prefix + "Please provide a database name to retrieve, not a path"},
      {"mini.txt", DbFileTypeUnknown, prefix + "Unknown database encoding."},
      {"mini.dat", static_cast<DbFileType>(5), prefix + "Unknown database encoding."},
      {"absent.dat", DbFileTypeUnknown,
       prefix + "Unable to retrieve absent.dat from repository directories."},
      {"empty.dat", DbFileTypeUnknown,
       "FimiDbFile::Read - Error while scanning DB (at first line)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ThrownText([&] { Retrieve(c.name, c.type); }), c.error);
  }

  auto read = [](const std::string& name, DbFileType type, DatabaseTranslationType translation,
                 ItemSetType itemSetType = ItemSetTypeUint) {
    return std::unique_ptr<Database>(
        Database::ReadDatabase(name, "", itemSetType, type, translation));
  };
  EXPECT_EQ(ThrownText([&] { read("absent.dat", DbFileTypeUnknown, DbTranslateByFileType); }),
            "Database::ReadDatabase - Database file does not seem to exist.");
  EXPECT_EQ(ThrownText([&] { read("mini.dat", static_cast<DbFileType>(9), DbTranslateByFileType); }),
            "Database::ReadDatabase - Unknown database encoding.");
  EXPECT_EQ(ThrownText([&] {
              read("mini.dat", DbFileTypeUnknown, static_cast<DatabaseTranslationType>(0));
            }),
            "Database::ReadDatabase - Unknown DatabaseTranslationType.");
  // No item set type asked for: bm128 is asked of the reader.
  EXPECT_EQ(read("mini.dat", DbFileTypeUnknown, DbTranslate, ItemSetTypeUnknown)->GetItemSetType(),
            ItemSetTypeBM128);
  // A bare name takes the extension of the file type asked for.
  std::unique_ptr<Database> plain = read("mini", DbFileTypeFimi, DbNoTranslation);
  EXPECT_EQ(plain->GetName(), "mini");
  EXPECT_EQ(plain->GetItemTranslator(), nullptr);
}

}  // namespace
