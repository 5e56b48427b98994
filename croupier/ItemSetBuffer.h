#pragma once
#include <cstdint>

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
  virtual ItemSet** GetItemSets() const { return itemSets; }
  virtual uint32_t GetCapacity() const { return capacity; }
  virtual void ClearCount() { count = 0; }
  virtual void CheckFull();

 protected:
  // Empties the buffer before handing its item sets over: once handed over they belong to
  // the miner's collections, even when storing them fails.
  uint32_t HandOver();

  ItemSet** itemSets = nullptr;
  uint32_t capacity = 0;
  uint32_t count = 0;
};
