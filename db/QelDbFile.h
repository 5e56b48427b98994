#pragma once
#include <string>

#include "db/DbFile.h"

// The native text database format: version and statistics lines, tagged header lines with
// the alphabet statistics, translator and column and class definitions, then one line a row.
class QelDbFile : public DbFile {
 public:
  QelDbFile() = default;

  Database* Read(const std::string& path) override;
  void Write(Database* database, const std::string& path) override;
  DbFileType GetType() const override { return DbFileTypeQel; }
};
