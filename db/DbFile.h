#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "db/Database.h"
#include "itemstructs/ItemSetType.h"
#include "support/FileHandle.h"

// Common base of the database file formats. One object serves one read or one write.
class DbFile {
 public:
  DbFile() = default;
  DbFile(const DbFile&) = delete;
  DbFile& operator=(const DbFile&) = delete;
  virtual ~DbFile() = default;

  // Returns a new database owned by the caller; throws and leaves nothing behind on failure.
  virtual Database* Read(const std::string& path) = 0;
  virtual void Write(Database* database, const std::string& path) = 0;
  virtual DbFileType GetType() const = 0;
  virtual void SetTranslate() { translation = DbTranslate; }
  virtual void SetNoTranslation() { translation = DbNoTranslation; }

  ItemSetType GetItemSetType() const { return itemSetType; }
  void SetItemSetType(ItemSetType value) { itemSetType = value; }

  static std::string TypeToExtension(DbFileType type);
  static DbFileType ExtensionToType(const std::string& extension);
  // The inputFormat setting's names: fimi, basket, native; Unknown for any other (auto).
  static DbFileType FormatToType(const std::string& format);
  // A new file object for the Qel, Fimi and Basket codes, null for any other code.
  static DbFile* Create(DbFileType type);

 protected:
  // The console lines that start reading a text file: its name and folder.
  static void PrintFileLines(const std::string& path);
  // Appends `value` in decimal.
  static void AppendNumber(std::string& out, int64_t value);

  ItemSetType itemSetType = ItemSetTypeUint16;
  DatabaseTranslationType translation = DbTranslateByFileType;
};

// Rows made while reading; deletes them unless they were handed to a database.
class RowBuffer {
 public:
  void Reserve(size_t count) { rows.reserve(count); }
  // Takes `row` over at once, so that it is freed when the buffer cannot grow.
  void Add(ItemSet* row) {
    std::unique_ptr<ItemSet> owned(row);
    rows.push_back(std::move(owned));
  }
  uint32_t Count() const { return static_cast<uint32_t>(rows.size()); }
  // A new[] array of exactly Count() rows; the buffer is empty afterwards.
  ItemSet** Release();

 private:
  std::vector<std::unique_ptr<ItemSet>> rows;
};
