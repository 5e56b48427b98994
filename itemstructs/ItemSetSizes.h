#pragma once
#include <cstdint>

#include "itemstructs/ItemSetType.h"

// What sizing one item set needs to know of the collection of sets it belongs to (a
// database): its representation, longest set and alphabet.
class ItemSetSizes {
 public:
  virtual ItemSetType GetItemSetType() const = 0;
  virtual uint32_t GetMaxSetLength() const = 0;
  virtual uint32_t GetAlphabetSize() const = 0;

 protected:
  ItemSetSizes() = default;
  ItemSetSizes(const ItemSetSizes&) = default;
  ItemSetSizes& operator=(const ItemSetSizes&) = default;
  ~ItemSetSizes() = default;
};
