// Mines mushroom at a few areas; the last lines give each area's time relative to the
// highest area, measured in this process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "support/Verbosity.h"

namespace {

const std::string kDatasets = std::string(TILES_SOURCE_DIR) + "/../shared/datasets/";
std::map<int64_t, double> secondsPerArea;

// Loads the database on the first call that finds the file and hands the same one to each later
// call, so reading it is paid once per process. The static pointer keeps ownership; callers get
// null while the file is absent.
Database* Mushroom() {
  static std::unique_ptr<Database> db;
  if (!db && std::filesystem::exists(kDatasets + "mushroom.dat")) {
    VerbosityGuard quiet(0);
    db.reset(Database::ReadDatabase("mushroom.dat", kDatasets, ItemSetTypeUint, DbFileTypeFimi,
                                    DbTranslateByFileType));
  }
  return db.get();
}

void MineMushroom(benchmark::State& state) {
  Database* db = Mushroom();
  if (db == nullptr) {
    state.SkipWithError("mushroom.dat is not in ../shared/datasets");
    return;
  }
  const std::string output =
      (std::filesystem::temp_directory_path() / "bench-tiles-mushroom.txt").string();
  Config config;
  config.Set("minarea", std::to_string(state.range(0)));
  VerbosityGuard quiet(0);
  uint64_t tiles = 0;
  // Building the miner and writing the pattern file fall inside the measured time; fetching the
  // database and setting up the config do not.
  for (auto _ : state) {
    TileMiner miner(&config);
    miner.MinePatternsToFile("", output, db);
    tiles = miner.GetNumTilesFound();
  }
  std::filesystem::remove(output);
  state.counters["tiles"] = static_cast<double>(tiles);
}

BENCHMARK(MineMushroom)->Arg(30000)->Arg(22000)->Arg(18000)->Unit(benchmark::kMillisecond);

// Records each run's mean time so that the ratios can be printed after all runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps the console table through the base call, then files the time under the run's argument:
  // "MineMushroom/18000" has args "18000" and so key 18000. Failed runs, such as those skipped for
  // a missing dataset, leave no entry.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        secondsPerArea[run.run_name.args.empty() ? 0 : std::stoll(run.run_name.args)] =
            run.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (secondsPerArea.empty()) return 0;
  // The map is ordered by area, so its last entry is the highest area that ran; the check above
  // keeps this from reading an empty map. With 30 ms at 30000 and 90 ms at 18000, the lines show
  // 3.00 for 18000 and 1.00 for 30000.
  const auto& [highest, reference] = *secondsPerArea.rbegin();
  for (const auto& [area, time] : secondsPerArea)
    printf("mining time at area %lld / at area %lld: %.2f\n", static_cast<long long>(area),
           static_cast<long long>(highest), time / reference);
  return 0;
}
