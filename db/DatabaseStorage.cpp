// Finding, reading and writing databases by name, extension and file type.
#include <memory>
#include <string>

#include "db/CompressedInput.h"
#include "db/Database.h"
#include "db/DbFile.h"
#include "support/AtomicOutputFile.h"
#include "support/FileUtils.h"
#include "support/OpenFailure.h"

namespace {

// True for exactly the three types for which DbFile::Create returns an object. For any other it
// returns null, and ReadAs and WriteDatabase use that result without a test, so this check has to
// come before them.
bool IsKnownType(DbFileType type) {
  return type == DbFileTypeQel || type == DbFileTypeFimi || type == DbFileTypeBasket;
}

// A bare name means the native format unless a file type says otherwise.
std::string DefaultExtension(DbFileType type) {
  return type != DbFileTypeUnknown ? DbFile::TypeToExtension(type) : "db";
}

void AppendExtension(std::string& name, const std::string& extension) {
  name += '.';
  name += extension;
}

// The format a file name tells by its extension, a ".gz" after it aside.
DbFileType TypeOfName(const std::string& name) {
  // Only the last extension left after removing ".gz" counts: "sales.dat.gz" becomes "sales.dat",
  // then "dat", which is FIMI. The lookup is case-sensitive, so "sales.DAT" stays unknown.
  const std::string plain = WithoutGzipSuffix(name);
  const size_t dot = plain.rfind('.');
  if (dot == std::string::npos) return DbFileTypeUnknown;
  return DbFile::ExtensionToType(plain.substr(dot + 1));
}

// Lets callers pass ".dat" as well as "dat"; AppendExtension puts in its own dot, so a kept one
// would be doubled. Just one leading dot goes.
void StripLeadingDot(std::string& extension) {
  if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
}

// Reduces the three translation settings to a yes or no on `file`. By file type, the Qel format is
// left untranslated and the other formats are translated. `prefix` names the calling method in the
// error text.
void ApplyTranslation(DbFile& file, DatabaseTranslationType translation, const char* prefix) {
  const DbFileType type = file.GetType();
  if (translation == DbTranslate ||
      (translation == DbTranslateByFileType && type != DbFileTypeQel))
    file.SetTranslate();
  else if (translation == DbNoTranslation ||
           (translation == DbTranslateByFileType && type == DbFileTypeQel))
    file.SetNoTranslation();
  else
    throw std::string(prefix) + "Unknown DatabaseTranslationType.";
}

// Reads `path` as a file of `type`; the database is named after `file` without its extensions.
Database* ReadAs(DbFileType type, const std::string& path, const std::string& file,
                 ItemSetType itemSetType, DatabaseTranslationType translation,
                 const char* prefix) {
  std::unique_ptr<DbFile> dbFile(DbFile::Create(type));
  ApplyTranslation(*dbFile, translation, prefix);
  // An unknown item set type turns into BM128 here, so the Uint16 default of DbFile never applies
  // to reads through this function.
  dbFile->SetItemSetType(itemSetType == ItemSetTypeUnknown ? ItemSetTypeBM128 : itemSetType);
  std::unique_ptr<Database> database(dbFile->Read(path));
  if (!database) throw std::string(prefix) + "Could not read input database: " + path;
  const std::string plain = WithoutGzipSuffix(file);
  // "sales.dat.gz" gives "sales" and "a.b.dat" gives "a.b". Without a dot, as in "stdin", rfind
  // returns npos and substr keeps the whole name.
  database->SetName(plain.substr(0, plain.rfind('.')));
  return database.release();
}

}  // namespace

// Works on its arguments in place: callers get back the split directory, the completed file name
// and the extension without its dot. With an empty extension and the FIMI type, "sales" becomes
// "sales.dat" and `extension` becomes "dat".
std::string Database::ComposePath(std::string& directory, std::string& filename,
                                  std::string& extension, DbFileType dbFileType) {
  FileUtils::SplitPath(filename, directory);
  const std::string defaultExtension = DefaultExtension(dbFileType);
  const size_t dot = filename.rfind('.');
  if (!extension.empty()) {
    StripLeadingDot(extension);
    // A name already ending in the requested extension is kept; otherwise it is added after
    // whatever is there, so "sales.v2" with "dat" becomes "sales.v2.dat".
    if (dot == std::string::npos || filename.compare(dot + 1, std::string::npos, extension) != 0)
      AppendExtension(filename, extension);
  } else if (TypeOfName(filename) == DbFileTypeUnknown) {
    // A dot alone does not make an extension: "sales.v2" ends in no known one and, with no type
    // given, becomes "sales.v2.db".
    AppendExtension(filename, defaultExtension);
    extension = defaultExtension;
  } else {
    // Reports the standard extension of the type, not the one in the name: "sales.csv" keeps its
    // name but yields "basket", and "sales.dat.gz" yields "dat".
    extension = DbFile::TypeToExtension(TypeOfName(filename));
  }
  return FileUtils::JoinPath(directory, filename);
}

Database* Database::RetrieveDatabase(const std::string& name, ItemSetType itemSetType,
                                     DbFileType dbFileType) {
  // Throws unless the file exists and its type is known, so the type chosen below is always one
  // that can be read.
  const std::string path = LocateDatabaseFile(name, dbFileType);
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string file = path.substr(directory.size());
  const DbFileType type = dbFileType != DbFileTypeUnknown ? dbFileType : TypeOfName(file);
  return ReadDatabase(file, directory, itemSetType, type, DbTranslateByFileType);
}

// Looks for the file in the working directory first, then in a subdirectory named after the part
// before the first '[' or '.'. For "sales[1]" without a type it tries "sales[1].db", then the same
// file in "sales/".
std::string Database::LocateDatabaseFile(const std::string& name, DbFileType dbFileType) {
  if (name.find_first_of("/\\") != std::string::npos)
    throw std::string(
        "Database::RetrieveDatabase - Please provide a database name to retrieve, not a path");
  const std::string baseName = name.substr(0, name.find_first_of("[."));
  std::string file = name;
  if (file.find('.') == std::string::npos) AppendExtension(file, DefaultExtension(dbFileType));
  const DbFileType type = dbFileType != DbFileTypeUnknown ? dbFileType : TypeOfName(file);
  if (!IsKnownType(type))
    throw std::string("Database::RetrieveDatabase - Unknown database encoding.");
  // The repository is the working directory, with a subdirectory per dataset.
  if (FileUtils::FileExists(file)) return file;
  // An empty base name has no subdirectory; "/" + name would reach the file system root.
  const std::string inDirectory = FileUtils::JoinPath(baseName + "/", file);
  if (baseName.empty() || !FileUtils::FileExists(inDirectory))
    throw std::string("Database::RetrieveDatabase - Unable to retrieve ") + name +
        " from repository directories.";
  return inDirectory;
}

Database* Database::ReadDatabaseFile(const std::string& path, ItemSetType itemSetType,
                                     DbFileType format) {
  const size_t slash = path.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string file = path.substr(directory.size());
  const bool standardInput = IsStandardInput(path);
  // Standard input has no name to tell its format: FIMI unless told otherwise.
  const DbFileType type = format != DbFileTypeUnknown ? format
                          : standardInput             ? DbFileTypeFimi
                                                      : TypeOfName(file);
  if (!IsKnownType(type))
    throw "Database::ReadDatabaseFile - Unknown database encoding of '" + path +
        "': name a .dat, .basket, .csv or .db file, optionally compressed (.gz), or give "
        "--input-format.";
  // Standard input is exempt, as there is no file on disk to look for.
  if (!standardInput && !FileUtils::FileExists(path))
    throw "Database::ReadDatabaseFile - Unable to open '" + path + "': " + WhyUnreadable(path) +
        ".";
  return ReadAs(type, path, standardInput ? "stdin" : file, itemSetType, DbTranslateByFileType,
                "Database::ReadDatabaseFile - ");
}

Database* Database::ReadDatabase(const std::string& filename, const std::string& directory,
                                 ItemSetType itemSetType, DbFileType dbFileType,
                                 DatabaseTranslationType translationType) {
  // ComposePath changes its arguments, so it gets copies. It fills in the empty `extension`, from
  // which the type is taken below when the caller gave none.
  std::string dir = directory;
  std::string file = filename;
  std::string extension;
  const std::string path = ComposePath(dir, file, extension, dbFileType);
  if (!FileUtils::FileExists(path))
    throw std::string("Database::ReadDatabase - Database file does not seem to exist.");
  const DbFileType type =
      dbFileType != DbFileTypeUnknown ? dbFileType : DbFile::ExtensionToType(extension);
  if (!IsKnownType(type)) throw std::string("Database::ReadDatabase - Unknown database encoding.");
  return ReadAs(type, path, file, itemSetType, translationType, "Database::ReadDatabase - ");
}

// Returns the path written to, which can differ from `filename`. Without a type, "out.csv" keeps
// its name and selects the basket format, while "out" falls back to Qel and becomes "out.db".
std::string Database::WriteDatabase(Database* database, const std::string& filename,
                                    const std::string& directory, DbFileType dbFileType,
                                    DatabaseTranslationType translationType) {
  std::string dir = directory;
  std::string file = filename;
  FileUtils::SplitPath(file, dir);
  DbFileType type = dbFileType != DbFileTypeUnknown ? dbFileType : DbFileTypeQel;
  if (!IsKnownType(type)) throw std::string("Database::WriteDatabase - Unknown database encoding.");
  const size_t dot = file.rfind('.');
  const DbFileType extensionType =
      dot == std::string::npos ? DbFileTypeUnknown : DbFile::ExtensionToType(file.substr(dot + 1));
  // Standard output has no name to extend.
  const bool toStandardOutput = directory.empty() && NamesStandardOutput(filename);
  if (extensionType != DbFileTypeUnknown && dbFileType == DbFileTypeUnknown)
    type = extensionType;
  else if (!toStandardOutput)
    AppendExtension(file, DbFile::TypeToExtension(type));
  const std::string path = toStandardOutput ? filename : FileUtils::JoinPath(dir, file);
  std::unique_ptr<DbFile> dbFile(DbFile::Create(type));
  // Stands outside the try block, so an error about the translation type is thrown without the
  // write failure text in front.
  ApplyTranslation(*dbFile, translationType, "Database::WriteDatabase - ");
  const std::string failure = "Database::WriteDatabase - Error: Could not write database.\n";
  try {
    dbFile->Write(database, path);
  } catch (const std::string& error) {
    // The format classes throw std::string, whose text is kept behind the general message. An
    // exception of another type is replaced by the general message alone.
    throw failure + error;
  } catch (...) {
    throw failure;
  }
  return path;
}
