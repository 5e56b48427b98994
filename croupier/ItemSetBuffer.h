#pragma once
#include <cstdint>
#include <memory>

#include "croupier/PatternOutput.h"

class ItemSet;

// Collects item sets for the miner and hands a full buffer to its MinerIsErVolVanCBFunc.
class ItemSetBuffer : public virtual PatternOutput {
 public:
  ItemSetBuffer() : PatternOutput(nullptr) {}
  ~ItemSetBuffer() override;

  virtual void Init(uint32_t newCapacity);
  // Grows the array; the contents are not kept, so it is called on an empty buffer.
  virtual void Resize(uint32_t newCapacity);
  virtual uint32_t GetCount() const { return count; }
  virtual ItemSet** GetItemSets() const { return itemSets.get(); }
  virtual uint32_t GetCapacity() const { return capacity; }
  virtual void ClearCount() { count = 0; }
  virtual void CheckFull();

 protected:
  // Empties the buffer before handing its item sets over: once handed over they belong to
  // the miner's collections, even when storing them fails.
  uint32_t HandOver();

  // Not zeroed, so that a large buffer takes memory only as it fills.
  std::unique_ptr<ItemSet*[]> itemSets;
  uint32_t capacity = 0;
  uint32_t count = 0;
};
