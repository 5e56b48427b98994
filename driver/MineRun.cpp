#include "driver/MineRun.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "config/Config.h"
#include "config/Settings.h"
#include "config/RunSettings.h"
#include "croupier/TileSearchMiner.h"
#include "db/CompressedInput.h"
#include "db/Database.h"
#include "db/DbFile.h"
#include "driver/ConsoleWatch.h"
#include "driver/PlainLines.h"
#include "support/OutputClashes.h"
#include "driver/ProgressReporter.h"
#include "driver/StopSignals.h"
#include "picture/TilePicture.h"
#include "support/AtomicOutputFile.h"
#include "support/Clock.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"
#include "support/Memory.h"
#include "support/Verbosity.h"

namespace {

// A path is read where it points in every form. A bare name is looked up as the
// configuration forms do, unless the option form finds a file of that name here, so that
// their configuration files serve the option form's --config as well.
bool ReadsAsPath(const std::string& dbname, const RunStyle& style) {
  return dbname.find_first_of("/\\") != std::string::npos ||
         (style.datasetIsPath && FileUtils::FileExists(dbname));
}

// Standard input and paths are read as given; anything else is looked up.
bool ReadsDirectly(const std::string& dbname, const RunStyle& style) {
  return IsStandardInput(dbname) || ReadsAsPath(dbname, style);
}

DbFileType InputType(const Config& config) {
  return DbFile::FormatToType(GetChoice(config, "inputFormat"));
}

Database* ReadDataset(const std::string& dbname, DbFileType format, const RunStyle& style) {
  if (ReadsDirectly(dbname, style)) return Database::ReadDatabaseFile(dbname, ItemSetTypeUint, format);
  return Database::RetrieveDatabase(dbname, ItemSetTypeUint, format);
}

Database* LoadDatabase(const Config& config, const RunStyle& style) {
  const std::string dbname = config.Get("dbname");
  const DbFileType format = InputType(config);
  if (!style.plainLines) return ReadDataset(dbname, format, style);
  Database* database = nullptr;
  {
    // Notices about the input stay; the readers' own lines give way to the plain ones.
    const VerbosityGuard notices(1);
    database = ReadDataset(dbname, format, style);
  }
  PrintDatasetLines(dbname, *database);
  return database;
}

// The files a run reads: the dataset (as LoadDatabase finds it) and its configuration files.
std::vector<RunFile> RunInputs(const Config& config, const RunStyle& style) {
  const std::string dbname = config.Get("dbname");
  std::vector<RunFile> inputs;
  try {
    inputs.push_back({"the dataset", ReadsDirectly(dbname, style)
                                         ? dbname
                                         : Database::LocateDatabaseFile(dbname, InputType(config))});
  } catch (const std::string&) {
    // No such dataset: reading it reports that, and there is nothing to write over.
  }
  for (const std::string& file : config.FilesRead())
    inputs.push_back({"the configuration file", file});
  return inputs;
}

void AddOutput(std::vector<RunFile>& outputs, const char* role, const std::string& path) {
  if (!path.empty()) outputs.push_back({role, path});
}

// The outputs the settings name; the default pattern file name is known once the dataset is.
std::vector<RunFile> RunOutputs(const RunSettings& settings, const std::string& patternFile) {
  std::vector<RunFile> outputs;
  AddOutput(outputs, "the pattern file", patternFile);
  AddOutput(outputs, "the picture", settings.picture);
  return outputs;
}

// A tiling's cover: the cells its picks cover and their share of the database's ones.
void PrintCovered(uint64_t covered, uint64_t ones) {
  ConsolePrintf(" * Covered\t\t%llu cells, %.1f%% of the %llu ones\n", (unsigned long long)covered,
                ones == 0 ? 0.0 : 100.0 * static_cast<double>(covered) / static_cast<double>(ones),
                (unsigned long long)ones);
}

void PrintSummary(double readingSeconds, double miningSeconds) {
  ConsolePrintf(" * Reading time\t\t%.3f seconds\n", readingSeconds);
  ConsolePrintf(" * Mining time\t\t%.3f seconds\n", miningSeconds);
  ConsolePrintf(" * Peak memory\t\t%.1f MiB\n", GetPeakMemoryUsage() / (1024.0 * 1024.0));
}

}  // namespace

int MineWithSettings(Config& config, const RunStyle& style) {
  verbosity = 2;
  const double start = WallClockSeconds();
  // The dataset is the one setting without a default.
  if (!config.IsSet("dbname")) throw Config::key_not_found{"dbname"};
  const RunSettings settings = ReadRunSettings(config);
  const std::string& dbname = settings.dbname;
  const std::vector<RunFile> inputs = RunInputs(config, style);
  RefuseClashingOutputs(inputs, RunOutputs(settings, settings.output));
  // The pattern file and the picture replace their targets together, or neither does.
  CommitGroup outputs;
  // Declared in this order so the miner goes before the database it refers to; the miner
  // is made first so that a bad setting is reported before a large database is read.
  std::unique_ptr<Database> database;
  auto miner = std::make_unique<TileSearchMiner>(settings);
  if (style.wrapEngine) miner->WrapEngine(style.wrapEngine);
  TilePicture picture(settings);
  if (picture.IsWanted()) miner->SetTileWatcher(&picture.Collector());
  database.reset(LoadDatabase(config, style));
  const double loaded = WallClockSeconds();
  std::string output = settings.output;
  if (output.empty()) {
    output = miner->GetDefaultOutputFileName(database.get());
    RefuseClashingOutputs(inputs, RunOutputs(settings, output));
  }

  ConsolePrintf(":: Tile Miner\n");
  ConsolePrintf(" * Mining...");
  int stoppedBy = 0;
  {
    StopSignals signals(miner->GetSearchControl());
    ConsoleWatch console(miner->GetSearchControl());
    std::optional<ProgressReporter> progress;
    if (style.progress) progress.emplace(miner->GetSearchControl(), stderr, isatty(STDERR_FILENO));
    miner->GetSearchControl().estimatesWork = style.progress;
    // The writers print their progress lines from level 2; below it the status line stands
    // alone on the terminal instead of being overwritten by them.
    const VerbosityGuard writerLines(style.writerProgress ? verbosity : 1);
    miner->MinePatternsToFile("", output, database.get());
    if (miner->GetLastOutcome() == SearchOutcome::Stopped)
      stoppedBy = console.ConsoleClosed() ? SIGPIPE : signals.Received();
  }
  const double end = WallClockSeconds();
  ConsolePrintf("\r * Mined\t\t%lld tiles of area >= %u%s\n * Time\t\t\tTook %.3f seconds.\n",
                (long long)miner->GetNumTilesFound(), miner->GetMinArea(),
                stoppedBy != 0 ? " (interrupted)" : "", end - start);
  if (settings.tiling != 0)
    PrintCovered(miner->GetRunHeader().cellsCovered, database->GetNumItems());
  // An interrupted search's best tiles are not the result's; its picture would mislead.
  const bool drawn = picture.IsWanted() && miner->GetLastOutcome() != SearchOutcome::Stopped;
  if (drawn) picture.Write(*database, miner->GetTranslate(), dbname);
  if (!outputs.Publish()) throw "Unable to complete the outputs: " + outputs.ErrorText();
  if (style.plainLines) PrintOutputLine(output, miner->DroppedInterruptedFile());
  if (drawn) ConsolePrintf(" * Picture\t\t%s\n", picture.GetPath().c_str());
  if (style.summary) PrintSummary(loaded - start, end - loaded);
  return stoppedBy != 0 ? 128 + stoppedBy : 0;
}

namespace {

// The native file is written where it is named, never under another name.
void RefuseConvertTarget(const std::string& path) {
  if (NamesStandardOutput(path)) return;
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
    throw "'" + path + "' is a folder: give --convert a file name ending in .db.";
  const bool native = path.size() > 3 && path.compare(path.size() - 3, 3, ".db") == 0;
  if (!native)
    throw "--convert writes a native database file: give it a name ending in .db, or - for "
          "standard output (not '" + path + "').";
}

}  // namespace

void ConvertDataset(Config& config, const RunStyle& style, const std::string& path) {
  verbosity = 2;
  RefuseConvertTarget(path);
  RefuseClashingOutputs(RunInputs(config, style), {{"the converted database", path}});
  std::unique_ptr<Database> database(LoadDatabase(config, style));
  const std::string written = Database::WriteDatabase(database.get(), path, "", DbFileTypeUnknown,
                                                      DbTranslateByFileType);
  ConsolePrintf(" * Written\t\t%s\n", written.c_str());
}
