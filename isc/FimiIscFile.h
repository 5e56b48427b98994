#pragma once
#include <cstdint>
#include <string>

#include "isc/IscFile.h"

// Reads item set lists in the style of frequent item set mining tools ("1 5 9 (12)"), with
// or without the headers of the early text format versions 1.0 and 1.1. Cannot write.
class FimiIscFile : public IscFile {
 public:
  void ReadFileHeader() override;
  ItemSetCollection* Open(const std::string& name) override;
  ItemSetCollection* Read(const std::string& name) override;
  bool WriteLoadedItemSetCollection(ItemSetCollection* collection,
                                    const std::string& name) override;
  void WriteLoadedItemSets(ItemSetCollection* collection) override;
  ItemSet* ReadNextItemSet() override;
  IscFileType GetType() const override { return IscFileType::Fimi; }
  void WriteHeader(ItemSetCollection* collection, uint64_t numSets) override;
  void WriteItemSet(const ItemSet* itemSet) override;

 private:
  static constexpr uint32_t Unset = 0xFFFFFFFF;

  std::unique_ptr<ItemSetCollection> OpenCollection(const std::string& name,
                                                    bool loadAll) override;
  // Sized by the header's maximum set length, else by the database's alphabet.
  void AllocateItemsForHeader();
  // Scans the item sets for the longest when the header gave no maximum, then hands the
  // metadata to the collection.
  void AttachScanned(ItemSetCollection* collection);
  uint32_t DatabaseAlphabetSize() const;

  bool sepRows = false;
  uint32_t maxSetLength = Unset;
  uint32_t alphabetLength = 0;
  uint64_t numFound = 0;
  std::string patternType = "huh";
  std::string dbName = "unknown";
  int headerFormat = 2;
};
