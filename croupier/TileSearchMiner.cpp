/*
 * Runs a search engine over a database and hands the tiles to a sink, an output or a pattern file.
 * MinePatternsToFile opens the output and calls MineTiles, which enters the MineInto for outputs.
 * That one resets the counts, wraps the output in a TileOutputSink, runs either a greedy tiling or
 * a plain search and finishes the output. The counts live in `header`, which the sink updates
 * while the search is still running.
 */
#include "croupier/TileSearchMiner.h"

#include "croupier/OutputFormats.h"
#include "croupier/TileOutputSink.h"
#include "croupier/TileSinkPair.h"
#include "db/Database.h"
#include "db/ItemTranslator.h"
#include "search/GreedyTiling.h"
#include "support/FileUtils.h"

TileSearchMiner::TileSearchMiner(Config* config) : TileSearchMiner(ReadRunSettings(*config)) {}

// During construction GetPatternType resolves to this class's version, even when a derived miner
// is being built.
TileSearchMiner::TileSearchMiner(const RunSettings& settings)
    : Croupier(settings),
      engine(MakeSearchEngine(settings.engine)),
      header{GetPatternType(), dbName, settings} {}

TileSearchMiner::~TileSearchMiner() = default;

std::string TileSearchMiner::GetDefaultOutputFileName(Database* db) {
  using std::to_string;
  // A database "x" with closed, topk 10, minArea 20 and format txt gives
  // "tiles-x-closed-top10-minArea20.txt". The last three parts add no dash, so a minimum length of
  // 2 would give "minArea20minLen2".
  std::string name = "tiles-" + db->GetName() + "-";
  if (settings.closed) name += "closed-";
  if (settings.tiling != 0) name += "tiling" + to_string(settings.tiling) + "-";
  if (settings.topk != 0) name += "top" + to_string(settings.topk) + "-";
  if (settings.minArea != 0) name += "minArea" + to_string(settings.minArea);
  if (settings.minTileLength >= 2) name += "minLen" + to_string(settings.minTileLength);
  // A limit that is not below the database's longest set excludes nothing and is left out of the
  // name.
  if (settings.maxTileLength < db->GetMaxSetLength())
    name += "maxLen" + to_string(settings.maxTileLength);
  return name + "." + settings.format;
}

// Errors name TileMiner, the miner the library's users know.
bool TileSearchMiner::MinePatternsToFile(const std::string& directory, const std::string& filename,
                                         Database* db) {
  // All checks below come before the output is opened, so a refused run touches no file.
  database = db;
  if (translate && db->GetItemTranslator() == nullptr)
    throw std::string(
        "TileMiner::MinePatternsToFile - Can not translate without an ItemTranslator");
  if (db->HasBinSizes())
    throw std::string("TileMiner::MinePatternsToFile - Cant do binsizes yet...");
  if (settings.outFileType == "isc")
    throw std::string("TileMiner::MinePatternsToFile - Not implemented.");

  output.reset();
  droppedInterruptedFile = false;
  output = OpenTileOutput(settings.format, FileUtils::JoinPath(directory, filename), header);
  try {
    MineTiles();
  } catch (...) {
    // Dropping the unfinished file leaves the target as it was.
    output.reset();
    throw;
  }
  // The writer holds this flag, so it is read before the writer is destroyed.
  droppedInterruptedFile = output->DroppedInterruptedFile();
  output.reset();
  return true;
}

SearchSettings TileSearchMiner::MakeSearchSettings() const {
  SearchSettings search;
  search.minArea = settings.minArea;
  search.topk = settings.topk;
  search.minLength = settings.minTileLength;
  search.maxLength = settings.maxTileLength;
  search.threads = settings.threads;
  search.closed = settings.closed;
  return search;
}

SearchOutcome TileSearchMiner::MineInto(const Database& db, TileSink& sink,
                                        SearchControl& searchControl) {
  // A tiling's tiles are its picks, for a picture as for a pattern file.
  if (settings.tiling != 0)
    return MineTiling(db, searchControl, [&](const FoundTile& pick, uint64_t) { sink.Take(pick); });
  // If the engine throws, lastOutcome keeps its earlier value.
  lastOutcome = engine->Run(db, MakeSearchSettings(), sink, searchControl);
  return lastOutcome;
}

// Null has two causes: translation is off or has no translator, or the translator has no words. In
// the second case items are still translated, but written as numbers.
const ItemTranslator* TileSearchMiner::ItemWordsFor(const Database& db) const {
  const ItemTranslator* translator = translate ? db.GetItemTranslator() : nullptr;
  return translator != nullptr && translator->HasWords() ? translator : nullptr;
}

SearchOutcome TileSearchMiner::MineInto(Database& db, TileOutput& out,
                                        SearchControl& searchControl) {
  const ItemTranslator* translator = translate ? db.GetItemTranslator() : nullptr;
  if (translate && translator == nullptr)
    throw std::string("TileMiner::MineInto - Can not translate without an ItemTranslator");
  database = &db;
  // Reset before the search because the sink only adds to the count and raises the maximum,
  // through references to these two fields.
  header.numTilesFound = 0;
  header.maxLengthFound = 0;
  // Set before the sink is built, since its constructor may already have the output prepare its
  // line formatting.
  out.SetItemWords(ItemWordsFor(db));
  TileOutputSink sink(out, translator, {db.GetAlphabet(), db.GetAlphabetSize()},
                      header.numTilesFound, header.maxLengthFound);
  sink.StopOnWriteFailure(searchControl);
  // Starts as Stopped so that an exception swallowed below still marks the output as interrupted.
  SearchOutcome outcome = SearchOutcome::Stopped;
  try {
    outcome = settings.tiling != 0
                  ? MineTiling(db, searchControl,
                               [&](const FoundTile& pick, uint64_t covers) {
                                 sink.TakePick(pick, covers);
                                 // Picks do not pass through MineWatched, so the watcher is served
                                 // here, with internal codes and after the output.
                                 if (tileWatcher != nullptr) tileWatcher->Take(pick);
                               })
                  : MineWatched(db, sink, searchControl);
  } catch (...) {
    // An engine that ends with an error once stopped yields to the failed write that
    // stopped it, which Finish reports.
    if (!out.WriteFailed()) throw;
  }
  // Must precede Finish, where a record writer chooses between committing and dropping its file.
  if (outcome == SearchOutcome::Stopped) out.MarkInterrupted();
  out.Finish();
  return outcome;
}

SearchOutcome TileSearchMiner::MineWatched(const Database& db, TileSink& sink,
                                           SearchControl& searchControl) {
  // Both calls choose the MineInto for sinks, not the one for outputs that led here. As tiling is
  // off on this path, it goes straight to the engine.
  if (tileWatcher == nullptr) return MineInto(db, sink, searchControl);
  TileSinkPair watched(sink, *tileWatcher);
  return MineInto(db, watched, searchControl);
}

// GreedyTiling returns all picks before the first is taken, so nothing reaches the output while it
// searches. Picks returned by a stopped tiling are still handed over, and the outcome tells the
// caller.
SearchOutcome TileSearchMiner::MineTiling(const Database& db, SearchControl& searchControl,
                                          const PickTaker& take) {
  SearchOutcome outcome = SearchOutcome::Completed;
  const std::vector<TilingPick> picks =
      GreedyTiling(db, *engine, MakeSearchSettings(), settings.tiling, searchControl, outcome);
  header.cellsCovered = 0;
  for (const TilingPick& pick : picks) {
    take(FoundTile{pick.items, pick.support, pick.area, pick.rows}, pick.covers);
    // Sums only newly covered cells, so overlaps count once: picks that cover 12 and then 5 new
    // cells give 17.
    header.cellsCovered += pick.covers;
  }
  lastOutcome = outcome;
  return outcome;
}

// `database` and `output` must both be set by now, as MinePatternsToFile and TileMiner's
// InitOnline do.
void TileSearchMiner::MineTiles() { MineInto(*database, *output, control); }
