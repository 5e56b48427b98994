#pragma once
#include <cstdint>
#include <string>

#include "isc/IscFile.h"

// The text item set collection file ("isc"): a version line, a metadata line and one line
// per item set, "n: i1 i2 ... (support)" or "(support,occurrences)".
class QelIscFile : public IscFile {
 public:
  Pattern* ReadPattern(uint64_t index) override;
  void ReadPatterns(Pattern** patterns, uint32_t capacity, uint64_t from, uint64_t to) override;
  void ReadPatterns(PatternCollection* collection, uint64_t from, uint64_t to) override;

  void ReadFileHeader() override;
  ItemSetCollection* Open(const std::string& name) override;
  ItemSetCollection* Read(const std::string& name) override;
  bool WriteLoadedItemSetCollection(ItemSetCollection* collection,
                                    const std::string& name) override;
  void WriteLoadedItemSets(ItemSetCollection* collection) override;
  ItemSet* ReadNextItemSet() override;
  IscFileType GetType() const override { return IscFileType::Qel; }
  void WriteHeader(ItemSetCollection* collection, uint64_t numSets) override;
  void WriteItemSet(const ItemSet* itemSet) override;

 private:
  std::unique_ptr<ItemSetCollection> OpenCollection(const std::string& name,
                                                    bool loadAll) override;

  IscFileHeader header;

  int itemFormat = 0;
};
