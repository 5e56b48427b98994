/*
 * Maps format codes to file extensions, setting names and reader objects, and holds helpers shared
 * by the format classes. The extension mappings are not exact inverses, as "csv" and "basket" both
 * lead to the basket type. A new format needs an entry in each switch and lookup here.
 */
#include "db/DbFile.h"

#include <charconv>

#include "db/BasketDbFile.h"
#include "db/FimiDbFile.h"
#include "db/QelDbFile.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"

std::string DbFile::TypeToExtension(DbFileType type) {
  switch (type) {
    case DbFileTypeQel:
      return "db";
    case DbFileTypeFimi:
      return "dat";
    case DbFileTypeBasket:
      return "basket";
    default:
      return "unknown";
  }
}

DbFileType DbFile::ExtensionToType(const std::string& extension) {
  if (extension == "dat") return DbFileTypeFimi;
  if (extension == "db") return DbFileTypeQel;
  if (extension == "basket" || extension == "csv") return DbFileTypeBasket;
  return DbFileTypeUnknown;
}

DbFileType DbFile::FormatToType(const std::string& format) {
  if (format == "fimi") return DbFileTypeFimi;
  if (format == "basket") return DbFileTypeBasket;
  if (format == "native") return DbFileTypeQel;
  return DbFileTypeUnknown;
}

DbFile* DbFile::Create(DbFileType type) {
  switch (type) {
    case DbFileTypeQel:
      return new QelDbFile();
    case DbFileTypeFimi:
      return new FimiDbFile();
    case DbFileTypeBasket:
      return new BasketDbFile();
    default:
      return nullptr;
  }
}

void DbFile::PrintFileLines(const std::string& path) {
  std::string name = path;
  std::string directory;
  FileUtils::SplitPath(name, directory);
  ConsolePrintf("** Database\n");
  ConsolePrintf(" * File:\t\t%s (%s)\n", name.c_str(),
                FileUtils::ShortenDirectory(directory, 55, true).c_str());
}

void DbFile::AppendNumber(std::string& out, int64_t value) {
  // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room. It writes no terminating zero, hence the append by range.
  char text[24];
  char* end = std::to_chars(text, text + sizeof(text), value).ptr;
  out.append(text, end);
}

ItemSet** RowBuffer::Release() {
  // Allocated before any row is released: if this throws, the buffer still owns all rows and frees
  // them.
  ItemSet** result = new ItemSet*[rows.size()];
  for (size_t i = 0; i < rows.size(); ++i) result[i] = rows[i].release();
  rows.clear();
  return result;
}
