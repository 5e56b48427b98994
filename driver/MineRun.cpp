#include "driver/MineRun.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "driver/ConsoleWatch.h"
#include "driver/ProgressReporter.h"
#include "driver/StopSignals.h"
#include "picture/TilePicture.h"
#include "support/Clock.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"
#include "support/Memory.h"
#include "support/Verbosity.h"

namespace {

Database* LoadDatabase(const std::string& dbname, const RunStyle& style) {
  // A bare name that is no file here is looked up as the configuration forms do, so that
  // their configuration files serve the option form's --config as well.
  const bool path = dbname.find_first_of("/\\") != std::string::npos ||
                    FileUtils::FileExists(dbname);
  if (style.datasetIsPath && path) return Database::ReadDatabaseFile(dbname, ItemSetTypeUint);
  return Database::RetrieveDatabase(dbname, ItemSetTypeUint, DbFileTypeUnknown);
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
  const std::string dbname = config.Get("dbname");
  // Declared in this order so the miner goes before the database it refers to; the miner
  // is made first so that a bad setting is reported before a large database is read.
  std::unique_ptr<Database> database;
  std::unique_ptr<TileMiner> miner(new TileMiner(&config));
  if (style.wrapEngine) miner->WrapEngine(style.wrapEngine);
  TilePicture picture(config);
  if (picture.IsWanted()) miner->SetTileWatcher(&picture.Collector());
  database.reset(LoadDatabase(dbname, style));
  const double loaded = WallClockSeconds();
  std::string output = config.Get("output", "");
  if (output.empty()) output = miner->GetDefaultOutputFileName(database.get());

  ConsolePrintf(":: Tile Miner\n");
  ConsolePrintf(" * Mining...");
  int stoppedBy = 0;
  {
    StopSignals signals(miner->GetSearchControl());
    ConsoleWatch console(miner->GetSearchControl());
    std::optional<ProgressReporter> progress;
    if (style.progress) progress.emplace(miner->GetSearchControl(), stderr, isatty(STDERR_FILENO));
    // The writers print their progress lines from level 2; below it the status line stands
    // alone on the terminal instead of being overwritten by them.
    const VerbosityGuard writerLines(style.writerProgress ? verbosity : 1);
    miner->MinePatternsToFile("", output, database.get());
    if (miner->GetLastOutcome() == SearchOutcome::Stopped)
      stoppedBy = console.ConsoleClosed() ? SIGPIPE : signals.Received();
  }
  const double end = WallClockSeconds();
  ConsolePrintf("\r * Mined\t\t%lld tiles of area >= %d%s\n * Time\t\t\tTook %.3f seconds.\n",
                (long long)miner->GetNumTilesFound(), (int32_t)miner->GetMinArea(),
                stoppedBy != 0 ? " (interrupted)" : "", end - start);
  // An interrupted search's best tiles are not the result's; its picture would mislead.
  if (picture.IsWanted() && miner->GetLastOutcome() != SearchOutcome::Stopped) {
    picture.Write(*database, miner->GetTranslate(), dbname);
    ConsolePrintf(" * Picture\t\t%s\n", picture.GetPath().c_str());
  }
  if (style.summary) PrintSummary(loaded - start, end - loaded);
  return stoppedBy != 0 ? 128 + stoppedBy : 0;
}

void ConvertDataset(Config& config, const RunStyle& style, const std::string& path) {
  verbosity = 2;
  std::unique_ptr<Database> database(LoadDatabase(config.Get("dbname"), style));
  // A name without the native extension gets it.
  const bool native = path.size() > 3 && path.compare(path.size() - 3, 3, ".db") == 0;
  const std::string written = Database::WriteDatabase(
      database.get(), path, "", native ? DbFileTypeUnknown : DbFileTypeQel, DbTranslateByFileType);
  ConsolePrintf(" * Written\t\t%s\n", written.c_str());
}
