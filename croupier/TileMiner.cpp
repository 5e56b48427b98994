#include "croupier/TileMiner.h"

#include "config/Config.h"
#include "config/Settings.h"
#include "croupier/TileFileOut.h"
#include "croupier/TileOutputSink.h"
#include "croupier/TileRecordOut.h"
#include "croupier/TileSinkPair.h"
#include "db/Database.h"
#include "support/FileUtils.h"

TileMiner::TileMiner(Config* config) : Croupier(config) {
  minArea = config->Get("minarea", 2u);
  topk = config->Get("topk", 0u);
  minTileLength = config->Get("minTileLength", 1u);
  maxTileLength = config->Get("maxTileLength", NoMaxTileLength);
  engineName = GetChoice(*config, "engine");
  threads = config->Get("threads", 0u);
  format = GetChoice(*config, "format");
  engine = MakeSearchEngine(engineName);
}

TileMiner::~TileMiner() { delete output; }

std::string TileMiner::GetDefaultOutputFileName(Database* db) {
  using std::to_string;
  std::string name = "tiles-" + db->GetName() + "-";
  if (topk != 0) name += "top" + to_string(topk) + "-";
  if (minArea != 0) name += "minArea" + to_string(minArea);
  if (minTileLength >= 2) name += "minLen" + to_string(minTileLength);
  if (maxTileLength < db->GetMaxSetLength()) name += "maxLen" + to_string(maxTileLength);
  return name + "." + format;
}

bool TileMiner::MinePatternsToFile(const std::string& directory, const std::string& filename,
                                   Database* db) {
  database = db;
  if (translate && db->GetItemTranslator() == nullptr)
    throw std::string(
        "TileMiner::MinePatternsToFile - Can not translate without an ItemTranslator");
  if (db->HasBinSizes()) throw std::string("TileMiner::MinePatternsToFile - Cant do binsizes yet...");
  const std::string outFileType = config->Get("outFileType", "txt");
  if (outFileType == "isc") throw std::string("TileMiner::MinePatternsToFile - Not implemented.");
  const bool writeMeta = outFileType.find("-nometa") == std::string::npos;
  const bool writeLengths = outFileType.find("-nolength") == std::string::npos;

  delete output;
  output = nullptr;
  if (format == "txt") {
    output = new TileFileOut(FileUtils::JoinPath(directory, filename), this, writeMeta, writeLengths);
  } else {
    output = MakeTileRecordOut(format, FileUtils::JoinPath(directory, filename)).release();
  }
  try {
    MineTiles();
  } catch (...) {
    // Dropping the unfinished file leaves the target as it was.
    delete output;
    output = nullptr;
    throw;
  }
  delete output;
  output = nullptr;
  return true;
}

SearchSettings TileMiner::MakeSearchSettings() const {
  SearchSettings settings;
  settings.minArea = minArea;
  settings.topk = topk;
  settings.minLength = minTileLength;
  settings.maxLength = maxTileLength;
  settings.threads = threads;
  return settings;
}

SearchOutcome TileMiner::MineInto(const Database& db, TileSink& sink,
                                  SearchControl& searchControl) {
  lastOutcome = engine->Run(db, MakeSearchSettings(), sink, searchControl);
  return lastOutcome;
}

SearchOutcome TileMiner::MineInto(Database& db, TileOutput& out, SearchControl& searchControl) {
  const ItemTranslator* translator = translate ? db.GetItemTranslator() : nullptr;
  if (translate && translator == nullptr)
    throw std::string("TileMiner::MineInto - Can not translate without an ItemTranslator");
  database = &db;
  numTilesFound = 0;
  maxLengthFound = 0;
  TileOutputSink sink(out, translator, numTilesFound, maxLengthFound);
  sink.StopOnWriteFailure(searchControl);
  SearchOutcome outcome = SearchOutcome::Stopped;
  try {
    outcome = MineWatched(db, sink, searchControl);
  } catch (...) {
    // An engine that ends with an error once stopped yields to the failed write that
    // stopped it, which Finish reports.
    if (!out.WriteFailed()) throw;
  }
  if (outcome == SearchOutcome::Stopped) out.MarkInterrupted();
  out.Finish();
  return outcome;
}

SearchOutcome TileMiner::MineWatched(const Database& db, TileSink& sink,
                                     SearchControl& searchControl) {
  if (tileWatcher == nullptr) return MineInto(db, sink, searchControl);
  TileSinkPair watched(sink, *tileWatcher);
  return MineInto(db, watched, searchControl);
}

void TileMiner::MineTiles() { MineInto(*database, *output, control); }
