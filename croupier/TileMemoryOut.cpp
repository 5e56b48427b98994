/*
 * Turns each tile into an ItemSet in the inherited buffer, which goes to the miner whenever it is
 * full and once more on Finish.
 */
#include "croupier/TileMemoryOut.h"

#include "croupier/Croupier.h"
#include "db/Database.h"
#include "itemstructs/ItemSet.h"

TileMemoryOut::TileMemoryOut(const Database* database, Croupier* miner)
    : PatternOutput(miner),
      itemSetType(database->GetItemSetType()),
      alphabetSize(database->GetAlphabetSize()) {}

void TileMemoryOut::WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                                 uint64_t) {
  itemSets[count] = ItemSet::Create(itemSetType, items, length, alphabetSize, 0, support, support);
  ++count;
  ++numPatterns;
  Tick();
  // Checking after the store frees the slot the next tile needs, as nothing tests the bound before
  // writing.
  CheckFull();
}

void TileMemoryOut::Finish() {
  miner->MinerIsErMooiKlaarMeeCBFunc(itemSets.get(), HandOver());
  finished = true;
}
