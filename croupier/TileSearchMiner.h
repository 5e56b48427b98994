#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "croupier/Croupier.h"
#include "croupier/RunHeader.h"
#include "db/Database.h"
#include "search/SearchEngine.h"

class TileOutput;
struct FoundTile;

// Mines every tile (item set with the rows containing it) whose area, support times length,
// reaches minArea, optionally only the best topk by area and only within a length range, into
// pattern files, outputs and sinks. TileMiner adds mining into collections; the program and the
// Python module use this class, so that they link no collection code.
class TileSearchMiner : public Croupier {
 public:
  static constexpr uint32_t NoMaxTileLength = 0xFFFFFFFF;

  explicit TileSearchMiner(Config* config);
  explicit TileSearchMiner(const RunSettings& settings);
  ~TileSearchMiner() override;

  std::string GetPatternType() const override { return "tiles"; }
  std::string GetDefaultOutputFileName(Database* db) override;

  using Croupier::MinePatternsToFile;
  bool MinePatternsToFile(const std::string& directory, const std::string& filename,
                          Database* db) override;

  uint32_t GetMinArea() const { return settings.minArea; }
  uint32_t GetMinTileLength() const { return settings.minTileLength; }
  uint32_t GetMaxTileLength() const { return settings.maxTileLength; }
  uint32_t GetTopK() const { return settings.topk; }
  bool GetClosed() const { return settings.closed; }
  const std::string& GetEngineName() const { return settings.engine; }
  // Frees what the engine keeps for a next search, for a miner kept after its search only for
  // its settings and counts (the Python module keeps one beside the tiles it found).
  void ReleaseSearchState() { engine = MakeSearchEngine(settings.engine); }
  uint32_t GetThreads() const { return settings.threads; }
  // Replaces the engine by `wrap` of it.
  void WrapEngine(const EngineWrapper& wrap) { engine = wrap(std::move(engine), settings.engine); }
  // The output format: txt (the pattern file), csv or jsonl.
  const std::string& GetFormat() const { return settings.format; }
  bool GetHasSepNumRows() const { return hasSepNumRows; }
  // Tiles handed to the output by the last run.
  uint64_t GetNumTilesFound() const { return header.numTilesFound; }
  // Whether the last pattern file was dropped because its run was interrupted.
  bool DroppedInterruptedFile() const { return droppedInterruptedFile; }
  uint32_t GetMaxLengthFound() const { return header.maxLengthFound; }
  // What the writers of this miner's runs say of them; the counts are the last run's.
  const RunHeader& GetRunHeader() const { return header; }
  // How the last search ended; Stopped once `GetSearchControl().stopRequested` cut it short.
  SearchOutcome GetLastOutcome() const { return lastOutcome; }
  // The control of the searches this miner runs for its pattern files and collections.
  SearchControl& GetSearchControl() { return control; }

  // The library entries: mine `db` with this miner's settings.
  // Into `sink`, with items as internal codes in search order; nothing is counted.
  SearchOutcome MineInto(const Database& db, TileSink& sink, SearchControl& searchControl);
  // The translator whose words the outputs write for the items of `db`, or null where they
  // write numbers (untranslated, or items that are no words).
  const ItemTranslator* ItemWordsFor(const Database& db) const;
  // Into `out` as the pattern files get them: translated when `translate` is set, counted for
  // GetNumTilesFound / GetMaxLengthFound, and `out.Finish()` called when the search ends.
  SearchOutcome MineInto(Database& db, TileOutput& out, SearchControl& searchControl);
  // Every tile an output gets is also handed to `watcher` (not owned; null for none), with
  // internal codes in search order and its rows when the watcher wants them.
  void SetTileWatcher(TileSink* watcher) { tileWatcher = watcher; }

 protected:
  // Runs the search over `database` into `output` and finishes the output.
  void MineTiles();

  bool hasSepNumRows = false;
  std::unique_ptr<SearchEngine> engine;
  SearchControl control;
  SearchOutcome lastOutcome = SearchOutcome::Completed;
  TileSink* tileWatcher = nullptr;

  RunHeader header;
  std::unique_ptr<TileOutput> output;
  bool droppedInterruptedFile = false;

 private:
  SearchSettings MakeSearchSettings() const;
  // Into `sink`, and the tile watcher too when one is set.
  SearchOutcome MineWatched(const Database& db, TileSink& sink, SearchControl& searchControl);
  // Takes each pick of a tiling with the cells it newly covers.
  using PickTaker = std::function<void(const FoundTile& pick, uint64_t covers)>;
  // The tiling's picks to `take`, in pick order.
  SearchOutcome MineTiling(const Database& db, SearchControl& searchControl, const PickTaker& take);
};
