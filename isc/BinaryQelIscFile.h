#pragma once
#include <cstdint>
#include <string>

#include "isc/IscFile.h"

// The binary item set collection file ("bisc"): two text header lines, then one record per
// item set holding its bm128, bai32 or uint16 storage, its support and optionally its number
// of occurrences, little-endian.
class BinaryQelIscFile : public IscFile {
 public:
  // Text modes become binary modes.
  void OpenFile(const std::string& name, FileOpenType mode) override;
  void ReadFileHeader() override;
  ItemSetCollection* Open(const std::string& name) override;
  ItemSetCollection* Read(const std::string& name) override;
  bool WriteItemSetCollection(ItemSetCollection* collection, const std::string& name) override;
  // Refuses after creating (or truncating) the file.
  bool WriteLoadedItemSetCollection(ItemSetCollection* collection,
                                    const std::string& name) override;
  void WriteLoadedItemSets(ItemSetCollection* collection) override;
  ItemSet* ReadNextItemSet() override;
  IscFileType GetType() const override { return IscFileType::BinaryQel; }
  void WriteHeader(ItemSetCollection* collection, uint64_t numSets) override;
  void WriteItemSet(const ItemSet* itemSet) override;

  virtual void ReadBuf(char* destination, uint32_t byteCount);
  virtual ItemSet* ReadNextBM128ItemSet();
  virtual ItemSet* ReadNextBAI32ItemSet();
  virtual ItemSet* ReadNextUint16ItemSet();
  virtual void WriteBM128ItemSet(const ItemSet* itemSet);
  virtual void WriteBAI32ItemSet(const ItemSet* itemSet);
  virtual void WriteUint16ItemSet(const ItemSet* itemSet);

  // Minor version written by WriteHeader (1 or 2); reading sets it from the file.
  int GetVersion() const { return version; }
  void SetVersion(int value) { version = value; }
  ItemSetType GetFileDataType() const { return fileDataType; }

 private:
  IscFileHeader header;
  // Records hold at most a uint16 count of items.
  void AllocateRecordItems(uint32_t maxLength);
  std::unique_ptr<ItemSetCollection> OpenCollection(const std::string& name,
                                                    bool loadAll) override;
  // Words of bitmap for a bai32 record over an alphabet of `alphabetLength` items.
  void SetBitmapSize(ItemSetType type, uint32_t alphabetLength);
  // Refuses a record whose item count exceeds the header's maximum set length.
  void CheckLength(uint32_t length, const char* operation) const;
  uint32_t SupportAndOccurrences(uint32_t offset, uint32_t& occurrences) const;
  void WriteCounts(const ItemSet* itemSet);

  uint32_t recordSize = 0;
  int version = 2;
  ItemSetType fileDataType = ItemSetTypeBM128;
  uint32_t bitmapBytes = 0;
  uint32_t bitmapWords = 0;
};
