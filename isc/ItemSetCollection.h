#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "isc/IscFileType.h"
#include "isc/IscOrderType.h"
#include "isc/PatternCollection.h"
#include "itemstructs/ItemSetType.h"

class Database;
class IscFile;
class ItemSet;

// The collection of item sets of one run or chunk, with the metadata its files store, its
// order, and paging from an attached item set collection file.
class ItemSetCollection : public PatternCollection {
 public:
  static constexpr uint32_t Unset = 0xFFFFFFFF;

  ItemSetCollection(Database* database, ItemSetType dataType);
  // Deep copy; the copy is not attached to the file.
  ItemSetCollection(const ItemSetCollection& other);
  ~ItemSetCollection() override;

  ItemSetCollection* Clone() const override;
  std::string GetTag() const override;

  virtual uint32_t GetAlphabetLength() const { return alphabetLength; }
  virtual void SetAlphabetLength(uint32_t value) { alphabetLength = value; }
  // Adopts `itemSets` (new[]-allocated) and every item set in it.
  virtual void SetLoadedItemSets(ItemSet** itemSets, uint32_t count);
  virtual Pattern** GetLoadedItemSets() const { return loadedPatterns.get(); }

  // The item set in a slot of the loaded window, still the collection's.
  ItemSet* GetLoadedItemSetAt(uint32_t slot) const;

  void SetMinSup(uint32_t value);
  uint32_t GetMinSup() const { return minSup; }
  bool HasMinSup() const { return hasMinSup; }
  void DetermineMinSup();
  uint32_t CalcMaxSetLength() const;
  void DetermineMaxSetLength();
  void SetMaxSetLength(uint32_t value);
  bool HasMaxSetLength() const { return hasMaxSetLength; }
  // Computes and stores the maximum set length when it is not known.
  uint32_t GetMaxSetLength();
  // The known maximum set length, or a computed one that is not stored.
  uint32_t CurrentMaxSetLength() const;
  void SetHasSepNumRows(bool value) { hasSepNumRows = value; }
  bool HasSepNumRows() const { return hasSepNumRows; }
  ItemSetType GetDataType() const { return dataType; }
  void SetDataType(ItemSetType value) { dataType = value; }
  Database* GetDatabase() const { return database; }
  IscOrderType GetIscOrder() const { return iscOrder; }
  void SetIscOrder(IscOrderType order) { iscOrder = order; }
  // The file the collection pages its item sets from, if any; the collection's own.
  IscFile* GetIscFile() const { return iscFile.get(); }
  void SetIscFile(std::unique_ptr<IscFile> file);

  void Sort(IscOrderType order);
  // Fills the buffer with up to `count` item sets from the attached file.
  void LoadItemSets(uint64_t count);
  // The next item set in file order; the caller owns it.
  ItemSet* GetNextItemSet();

  // Writes the loaded item sets as chunk `chunkIndex` of `baseName`.
  static void SaveChunk(ItemSetCollection* collection, const std::string& baseName,
                        uint32_t chunkIndex, IscFileType chunkType);
  // Opens a stored collection file; the caller owns the result.
  static ItemSetCollection* OpenItemSetCollection(const std::string& name,
                                                  const std::string& directory,
                                                  Database* database, bool loadAll,
                                                  IscFileType type);
  // Merges chunks 0..numChunks-1 of `baseName` into outDir + baseName and removes them.
  static void MergeChunks(const std::string& chunkDir, const std::string& outDir,
                          const std::string& baseName, uint32_t numChunks, IscFileType outType,
                          Database* database, ItemSetType dataType, IscFileType chunkType);
  // "%s-c%d.isc-tmp" and "%s-d%d.isc-tmp".
  static std::string ChunkFileName(const std::string& baseName, uint32_t index);
  static std::string IntermediateFileName(const std::string& baseName, uint32_t index);

 protected:
  Database* database;
  uint32_t alphabetLength;
  uint32_t readPosition = 0;
  bool hasMinSup = false;
  uint32_t minSup = 0;
  bool hasSepNumRows = false;
  bool hasMaxSetLength = false;
  uint32_t maxSetLength = 0;
  ItemSetType dataType;
  std::unique_ptr<IscFile> iscFile;
  IscOrderType iscOrder = UnknownOrder;
};
