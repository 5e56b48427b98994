#pragma once
#include <cstdint>
#include <memory>

#include "croupier/TileSearchMiner.h"
#include "isc/IscOrderType.h"

class ItemSet;
class ItemSetCollection;
class TileMemoryOut;

// The tile miner that also mines into an item set collection, chunked through files when
// memory runs short.
class TileMiner : public TileSearchMiner {
 public:
  explicit TileMiner(Config* config);
  explicit TileMiner(const RunSettings& settings);
  ~TileMiner() override;

  bool CanMinePatternsToMemory() const override { return true; }
  ItemSetCollection* MinePatternsToMemory(Database* db) override;
  void MinerIsErVolVanCBFunc(ItemSet** itemSets, uint32_t count) override;
  void MinerIsErMooiKlaarMeeCBFunc(ItemSet** itemSets, uint32_t count) override;
  void InitOnline(Database* db) override;
  virtual void ApplyIscProperties(ItemSetCollection* collection);

 protected:
  TileMemoryOut* memoryOutput = nullptr;  // the same object as output while mining to memory
  IscOrderType iscOrder = NoOrder;
  // A database MinePatternsToMemory had to retrieve itself; the collections it returns refer
  // to it, so it lives as long as the miner.
  std::unique_ptr<Database> retrievedDatabase;
  // The last collection; held here rather than in Croupier, so that a miner that never mines
  // into memory links no collection code.
  std::unique_ptr<ItemSetCollection> memoryCollection;
};
