#include "driver/RunTiles.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "support/Clock.h"
#include "support/FileUtils.h"
#include "support/Verbosity.h"

namespace {

const int kExitOk = 0;
const int kExitError = 1;
const int kExitUsage = 2;

void PrintUsage(const char* program) {
  printf("Usage:\n");
  printf(" 1. %s\n   - uses `tiles.conf' file. See tiles.template.conf.\n", program);
  printf(" 2. %s config.conf\n   - uses `config.conf' as config file.\n", program);
  printf(" 3. %s dataset[.dat|.db] <min_area (int)>\n", program);
}

// Fills `config` from the command line; false when the usage text is the answer.
bool LoadSettings(int argc, char** argv, Config& config) {
  if (argc == 3) {
    config.Set("dbname", argv[1]);
    config.Set("minarea", argv[2]);
    config.Set("translate", "yes");
    return true;
  }
  if (argc > 3) return false;
  const std::string file = argc == 2 ? argv[1] : "tiles.conf";
  if (!FileUtils::FileExists(file)) return false;
  try {
    config.ReadFile(file);
  } catch (...) {
    // A settings file we cannot read is a usage problem, not a mining error.
    return false;
  }
  return true;
}

void Mine(Config& config) {
  verbosity = 2;
  const double start = WallClockSeconds();
  const std::string dbname = config.Get("dbname");
  // Declared in this order so the miner goes before the database it refers to; the miner
  // is made first so that a bad setting is reported before a large database is read.
  std::unique_ptr<Database> database;
  std::unique_ptr<TileMiner> miner(new TileMiner(&config));
  database.reset(Database::RetrieveDatabase(dbname, ItemSetTypeUint, DbFileTypeUnknown));
  std::string output = config.Get("output", "");
  if (output.empty()) output = miner->GetDefaultOutputFileName(database.get());

  printf(":: Tile Miner\n");
  printf(" * Mining...");
  miner->MinePatternsToFile("", output, database.get());
  const double elapsed = WallClockSeconds() - start;
  printf("\r * Mined\t\t%lld tiles of area >= %d\n * Time\t\t\tTook %.3f seconds.\n",
         (long long)miner->GetNumTilesFound(), (int32_t)miner->GetMinArea(), elapsed);
}

int ReportError(const char* message) {
  printf("\n!! %s\n", message);
  return kExitError;
}

int Run(int argc, char** argv) {
  Config config;
  if (!LoadSettings(argc, argv, config)) {
    // An empty argument vector is possible when started by exec; keep the text printable.
    PrintUsage(argc > 0 && argv[0] != nullptr ? argv[0] : "tiles");
    return kExitUsage;
  }
  try {
    Mine(config);
  } catch (const std::string& e) {
    return ReportError(e.c_str());
  } catch (const char* e) {
    return ReportError(e);
  } catch (const Config::key_not_found& e) {
    return ReportError(("Config - Missing setting '" + e.key + "'").c_str());
  } catch (const std::bad_alloc&) {
    // A dataset too large for this machine ends with a message, not a crash.
    return ReportError("Out of memory.");
  }
  return kExitOk;
}

}  // namespace

int RunTiles(int argc, char** argv) {
  const int status = Run(argc, argv);
  fflush(stdout);
  return status;
}
