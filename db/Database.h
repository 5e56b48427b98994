#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "db/TransactionRows.h"
#include "itemstructs/ItemSet.h"
#include "itemstructs/ItemSetSizes.h"

class ItemTranslator;

enum DatabaseType { Plain = 0, Classed = 1 };

// Database file formats by code; extension "db" for Qel, "dat" for Fimi.
enum DbFileType : int32_t {
  DbFileTypeUnknown = 0,
  DbFileTypeQel = 1,
  DbFileTypeFimi = 2,
  DbFileTypeBasket = 3,  // words as items; extensions "basket" and "csv"
};

// Whether item values are translated when a file is read or written.
enum DatabaseTranslationType : int32_t {
  DbTranslateByFileType = 1,  // translate FIMI files, not native files
  DbNoTranslation = 2,
  DbTranslate = 3,
};

// The in-memory transaction database: rows (one item set each), the alphabet with per-item
// statistics, and descriptive attributes. Owns its rows, arrays and translator.
class Database : public ItemSetSizes {
 public:
  Database();
  // Adopts `rows` (new[]-allocated array, every row owned) and computes missing statistics.
  Database(ItemSet** rows, uint32_t numRows, bool hasBinSizes, uint32_t numTransactions,
           uint64_t numItems);
  // Adopts rows held as item codes; their item sets of `type` are made when first asked for.
  Database(TransactionRows codes, ItemSetType type);
  Database(const Database& other);
  Database& operator=(const Database&) = delete;
  virtual ~Database();

  virtual Database* Clone() const;
  virtual void WriteToFile(const std::string& filename, const std::string& directory,
                           DbFileType dbFileType);
  virtual DatabaseType GetType() const { return Plain; }
  virtual void ComputeEssentials();
  virtual void CalcAlphabetOccurences();
  virtual void Transpose();
  virtual void Bin();
  virtual void UnBin();
  virtual void RandomizeRowOrder(uint32_t seed);
  virtual void RemoveDuplicateTransactions();
  virtual void SwapRandomize(uint64_t numSwaps);
  virtual Database** Split(uint32_t numParts);
  virtual Database** SplitOnItemSet(const ItemSet* itemSet);
  virtual ItemSet*** SplitForCrossValidation(uint32_t numParts, uint32_t* partSizes,
                                             bool randomize);
  virtual Database** SplitForCrossValidationIntoDBs(uint32_t numParts, bool randomize);
  virtual void SplitForClassification(uint32_t numClasses, const uint32_t* classItems,
                                      Database** databases);

  // Retrieval and storage by name, extension and file type.
  static Database* RetrieveDatabase(const std::string& name, ItemSetType itemSetType,
                                    DbFileType dbFileType);
  // The file RetrieveDatabase reads for `name` (the working directory, then a folder named
  // after the dataset); throws as RetrieveDatabase does when there is none.
  static std::string LocateDatabaseFile(const std::string& name, DbFileType dbFileType);
  // The file at `path`, not looked up, or standard input for "-": the format is `format`, or
  // else told by the extension (.dat, .basket, .csv or .db, either optionally followed by .gz),
  // FIMI for standard input. gzip data is recognised by its first bytes.
  static Database* ReadDatabaseFile(const std::string& path, ItemSetType itemSetType,
                                    DbFileType format = DbFileTypeUnknown);
  static Database* ReadDatabase(const std::string& filename, const std::string& directory,
                                ItemSetType itemSetType, DbFileType dbFileType,
                                DatabaseTranslationType translationType);
  static std::string WriteDatabase(Database* database, const std::string& filename,
                                   const std::string& directory, DbFileType dbFileType,
                                   DatabaseTranslationType translationType);
  static std::string ComposePath(std::string& directory, std::string& filename,
                                 std::string& extension, DbFileType dbFileType);

  // The first call on a database read as codes makes the item sets; it must not race with
  // other readers of the rows.
  ItemSet** GetRows() const {
    BuildRows();
    return rows;
  }
  ItemSet* GetRow(uint32_t index) const { return GetRows()[index]; }
  // The rows as item codes in file order, null once they are item sets.
  const TransactionRows* GetRowCodes() const { return rowCodes.get(); }
  ItemSetType GetItemSetType() const final { return itemSetType; }
  uint32_t GetNumRows() const { return numRows; }
  uint32_t GetNumTransactions() const { return numTransactions; }
  uint64_t GetNumItems() const { return numItems; }
  uint32_t GetMaxSetLength() const final { return maxSetLength; }
  bool HasBinSizes() const { return hasBinSizes; }
  std::string GetName() const { return name; }
  const std::string& GetPath() const { return path; }
  const std::string& GetFilename() const { return filename; }
  ItemTranslator* GetItemTranslator() const { return itemTranslator.get(); }
  uint32_t GetAlphabetSize() const final { return alphabetSize; }
  const uint32_t* GetAlphabet() const { return alphabet.get(); }
  const uint32_t* GetAlphabetSupport() const { return alphabetSupport.get(); }
  const uint32_t* GetAlphabetNumRows() const { return alphabetNumRows.get(); }
  uint32_t** GetAlphabetOccurences() const { return alphabetOccurences; }
  bool HasColumnDefinition() const { return hasColumnDefinition; }
  ItemSet** GetColumnDefinition() const { return columnDefinition; }
  uint32_t GetNumColumns() const { return numColumns; }
  uint32_t GetNumClasses() const { return numClasses; }
  const uint32_t* GetClassDefinition() const { return classDefinition.get(); }

  // Replaces the row array without freeing the old one (the caller manages it).
  void SetRows(ItemSet** value) {
    rowCodes.reset();
    rows = value;
  }
  void SetNumRows(uint32_t value) { numRows = value; }
  void SetNumTransactions(uint32_t value) { numTransactions = value; }
  void SetNumItems(uint64_t value) { numItems = value; }
  void SetMaxSetLength(uint32_t value) { maxSetLength = value; }
  void SetHasBinSizes(bool value) { hasBinSizes = value; }
  void SetItemSetType(ItemSetType value) { itemSetType = value; }
  void SetAlphabetSize(uint32_t value) { alphabetSize = value; }
  // Replaces (and deletes) an earlier translator.
  void SetItemTranslator(std::unique_ptr<ItemTranslator> value);
  void SetName(const std::string& value) { name = value; }

  void SetAlphabet(uint32_t size, const uint32_t* numRowsPerItem, const uint32_t* supports);
  void SetAlphabetValues(const uint32_t* values);
  void SetAlphabetSupport(const uint32_t* values);
  void SetAlphabetNumRows(const uint32_t* values);
  void SetIdentityAlphabet(uint32_t n);
  void CopyAlphabet(const Database* other);
  void SetColumnDefinition(ItemSet** itemSets, uint32_t count);
  void SetClassDefinition(uint32_t count, uint32_t* items);
  void SetFilePath(const std::string& fullPath);

 protected:
  void DeleteAlphabetOccurences();
  // Sets each item's row count to its support: what it is when every row is one transaction.
  void CountRowsAsSupports();
  // Turns codes into item sets; a database of item sets is left alone.
  void BuildRows() const;
  // Gives a part split off this database a copy of the class definition, if there is one.
  void CopyClassDefinitionTo(Database& part) const;

  mutable ItemSet** rows = nullptr;
  mutable std::unique_ptr<TransactionRows> rowCodes;
  ItemSetType itemSetType = ItemSetTypeUnknown;
  uint32_t numRows = 0;
  uint32_t numTransactions = 0;
  uint64_t numItems = 0;
  uint32_t maxSetLength = 0xFFFFFFFF;
  bool hasBinSizes = false;
  std::string name = "unknown";
  std::string path;
  std::string filename;
  std::unique_ptr<ItemTranslator> itemTranslator;
  uint32_t alphabetSize = 0;
  std::unique_ptr<uint32_t[]> alphabet;
  std::unique_ptr<uint32_t[]> alphabetSupport;
  std::unique_ptr<uint32_t[]> alphabetNumRows;
  uint32_t** alphabetOccurences = nullptr;
  bool hasColumnDefinition = false;
  ItemSet** columnDefinition = nullptr;
  uint32_t numColumns = 0;
  uint32_t numClasses = 0;
  std::unique_ptr<uint32_t[]> classDefinition;
};
