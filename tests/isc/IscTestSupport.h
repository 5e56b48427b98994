#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/ItemsOf.h"
#include "itemstructs/ItemSet.h"

class Database;
class ItemSetCollection;

namespace isctest {

inline ItemSet* MakeSet(ItemSetType type, std::vector<uint32_t> items, uint32_t support,
                        uint32_t occurrences, uint32_t alphabetLength = 0) {
  return ItemSet::Create(type, items.data(), static_cast<uint32_t>(items.size()), alphabetLength,
                         0, support, occurrences);
}

// An item set as comparable values: the items, then support and number of occurrences.
struct SetKey {
  std::vector<uint32_t> items;
  uint32_t support;
  uint32_t occurrences;
  auto operator<=>(const SetKey&) const = default;
};

inline SetKey KeyOf(const ItemSet* itemSet) {
  return {testcommon::ItemsOf(itemSet), itemSet->GetSupport(), itemSet->GetNumOccurrences()};
}

// Opens `path` through a new file of class `File`, or with `loadAll` reads all of it; the
// returned collection owns the file, which is deleted when opening fails.
template <typename File>
ItemSetCollection* OpenWith(const std::string& path, ItemSetType type, bool loadAll,
                            Database* database = nullptr) {
  auto file = std::make_unique<File>();
  file->SetDataType(type);
  file->SetDatabase(database);
  return loadAll ? file->Read(path) : file->Open(path);
}

// A new[]-allocated array of pointers, as the collections adopt them.
inline ItemSet** NewArray(const std::vector<ItemSet*>& sets) {
  ItemSet** array = new ItemSet*[sets.size()];
  std::copy(sets.begin(), sets.end(), array);
  return array;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string text = testcommon::ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace isctest
