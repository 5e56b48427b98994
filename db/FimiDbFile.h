#pragma once
#include <string>

#include "db/DbFile.h"

// The FIMI text format: one transaction per line, items as decimal numbers, optionally a
// leading "[id]" and a trailing "(bin size)". Reading renumbers the items by descending
// support unless told not to translate.
class FimiDbFile : public DbFile {
 public:
  FimiDbFile() { translation = DbTranslate; }

  Database* Read(const std::string& path) override;
  void Write(Database* database, const std::string& path) override;
  DbFileType GetType() const override { return DbFileTypeFimi; }
};
