#include "db/DbFile.h"

#include <charconv>

#include "db/FimiDbFile.h"
#include "db/QelDbFile.h"

std::string DbFile::TypeToExtension(DbFileType type) {
  switch (type) {
    case DbFileTypeQel:
      return "db";
    case DbFileTypeFimi:
      return "dat";
    default:
      return "unknown";
  }
}

DbFileType DbFile::ExtensionToType(const std::string& extension) {
  if (extension == "dat") return DbFileTypeFimi;
  if (extension == "db") return DbFileTypeQel;
  return DbFileTypeUnknown;
}

DbFile* DbFile::Create(DbFileType type) {
  switch (type) {
    case DbFileTypeQel:
      return new QelDbFile();
    case DbFileTypeFimi:
      return new FimiDbFile();
    default:
      return nullptr;
  }
}

void DbFile::AppendNumber(std::string& out, int64_t value) {
  char text[24];
  char* end = std::to_chars(text, text + sizeof(text), value).ptr;
  out.append(text, end);
}

RowBuffer::~RowBuffer() {
  for (ItemSet* row : rows) delete row;
}

ItemSet** RowBuffer::Release() {
  ItemSet** result = new ItemSet*[rows.size()];
  for (size_t i = 0; i < rows.size(); ++i) result[i] = rows[i];
  rows.clear();
  return result;
}
