#pragma once
#include <string>

#include "db/DbFile.h"

// Baskets of words: one transaction per line, its items any text between blanks, tabs and
// commas. The words get values by their byte order and codes by descending support behind a
// translator that keeps the words, so reading always translates.
class BasketDbFile : public DbFile {
 public:
  BasketDbFile() { translation = DbTranslate; }

  Database* Read(const std::string& path) override;
  // The rows as words, each row's words in byte order, separated by blanks.
  void Write(Database* database, const std::string& path) override;
  DbFileType GetType() const override { return DbFileTypeBasket; }
  // Without the translator the words would be lost.
  void SetNoTranslation() override {}
};
