#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "croupier/Croupier.h"
#include "croupier/TileCandidates.h"
#include "croupier/TileHeap.h"
#include "db/Database.h"
#include "isc/IscOrderType.h"

class ItemSet;
class TileMemoryOut;
class TileOutput;

// Mines every tile (item set with the rows containing it) whose area, support times length,
// reaches minArea, optionally only the best topk by area and only within a length range.
class TileMiner : public Croupier {
 public:
  static constexpr uint32_t NoMaxTileLength = 0xFFFFFFFF;

  explicit TileMiner(Config* config);
  ~TileMiner() override;

  std::string GetPatternType() const override { return "tiles"; }
  std::string GetDefaultOutputFileName(Database* db) override;

  using Croupier::MinePatternsToFile;
  bool MinePatternsToFile(const std::string& directory, const std::string& filename,
                          Database* db) override;

  // Mining into an item set collection, chunked through files when memory runs short.
  bool CanMinePatternsToMemory() const override { return true; }
  ItemSetCollection* MinePatternsToMemory(Database* db) override;
  void MinerIsErVolVanCBFunc(ItemSet** itemSets, uint32_t count) override;
  void MinerIsErMooiKlaarMeeCBFunc(ItemSet** itemSets, uint32_t count) override;
  void InitOnline(Database* db) override;
  virtual void ApplyIscProperties(ItemSetCollection* collection);

  uint32_t GetMinArea() const { return minArea; }
  uint32_t GetMinTileLength() const { return minTileLength; }
  uint32_t GetMaxTileLength() const { return maxTileLength; }
  uint32_t GetTopK() const { return topk; }
  bool GetHasSepNumRows() const { return hasSepNumRows; }
  // Tiles handed to the output by the last run.
  uint64_t GetNumTilesFound() const { return numTilesFound; }
  uint32_t GetMaxLengthFound() const { return maxLengthFound; }

 protected:
  // Runs the search over `database` into `output` and finishes the output.
  void MineTiles();
  // One level of the search over levels[depth]; expects rowCounts to hold, per row, how many
  // of the level's candidates contain it, and leaves rowCounts all zero.
  void MineTilesRecursive(uint64_t threshold, uint32_t depth);
  void OutputTile(const uint32_t* items, uint32_t length, uint32_t support, uint64_t area);

  uint32_t minArea;
  uint32_t minTileLength;
  uint32_t maxTileLength;
  bool hasSepNumRows = false;
  uint32_t topk;

  TileHeap heap;
  uint64_t numTilesFound = 0;
  uint32_t maxLengthFound = 0;
  ItemSet** rows = nullptr;
  uint32_t numRows = 0;
  uint32_t alphabetSize = 0;
  // Candidates per search depth; a deque so that deeper levels never move shallower ones.
  std::deque<TileCandidates> levels;
  // Per row: the number of the current level's candidates that contain it.
  std::vector<uint32_t> rowCounts;
  std::vector<uint32_t> identityIndex;
  std::vector<uint32_t> sortIndex;
  std::vector<uint32_t> prefix;
  TileOutput* output = nullptr;
  std::vector<uint32_t> translationBuffer;
  TileMemoryOut* memoryOutput = nullptr;  // the same object as output while mining to memory
  IscOrderType iscOrder = NoOrder;
  // A database MinePatternsToMemory had to retrieve itself; the collections it returns refer
  // to it, so it lives as long as the miner.
  std::unique_ptr<Database> retrievedDatabase;

 private:
  void PruneCandidates(TileCandidates& candidates, uint64_t threshold, uint32_t depth);
  void BuildChildren(const TileCandidates& candidates, uint32_t idx, TileCandidates& children);
  void RecordTile(uint32_t length, uint32_t support, uint64_t area, uint64_t& deeperThreshold);
};
