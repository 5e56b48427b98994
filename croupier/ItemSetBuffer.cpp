/*
 * Keeps the array that writers fill with item sets; when count reaches capacity, the miner's
 * callback takes the sets and filling starts again at slot 0.
 */
#include "croupier/ItemSetBuffer.h"

#include "croupier/Croupier.h"
#include "itemstructs/ItemSet.h"

ItemSetBuffer::~ItemSetBuffer() {
  // Only an aborted run leaves item sets here; nobody else holds them.
  for (uint32_t i = 0; i < count; ++i) delete itemSets[i];
}

void ItemSetBuffer::Init(uint32_t newCapacity) {
  capacity = newCapacity;
  itemSets = std::make_unique_for_overwrite<ItemSet*[]>(capacity);
}

void ItemSetBuffer::Resize(uint32_t newCapacity) {
  // A smaller capacity keeps the larger array and only lowers the limit CheckFull compares with.
  if (newCapacity > capacity) itemSets = std::make_unique_for_overwrite<ItemSet*[]>(newCapacity);
  capacity = newCapacity;
}

uint32_t ItemSetBuffer::HandOver() {
  const uint32_t handed = count;
  ClearCount();
  return handed;
}

void ItemSetBuffer::CheckFull() {
  if (count != capacity) return;
  miner->MinerIsErVolVanCBFunc(itemSets.get(), HandOver());
}
