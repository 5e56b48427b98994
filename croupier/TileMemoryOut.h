#pragma once
#include <cstdint>

#include "croupier/ItemSetBuffer.h"
#include "croupier/TileOutput.h"
#include "itemstructs/ItemSetType.h"

class Croupier;
class Database;

// The tile writer of mining into memory: every tile becomes an item set in the buffer.
class TileMemoryOut : public TileOutput, public ItemSetBuffer {
 public:
  TileMemoryOut(const Database* database, Croupier* miner);

  void WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                    uint64_t area) override;
  // Hands the rest of the buffer to the miner's MinerIsErMooiKlaarMeeCBFunc.
  void Finish() override;

 private:
  ItemSetType itemSetType;
  uint32_t alphabetSize;
};
