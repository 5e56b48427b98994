// Times tilings of K = 10 and K = 50 greedy picks (minimum area 2, the fast engine on one
// pinned thread) on every shared dataset, each run in a child process of its own, and prints
// the seconds, the picks made, the cells they cover and their share of the data, and the peak
// memory. A run is stopped after --budget seconds (default 120) and shown as such.
// Usage: bench_tiling [--budget S] [CASE...] (names from the table below; default all).
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildRun.h"
#include "db/Database.h"
#include "search/GreedyTiling.h"
#include "support/Clock.h"
#include "support/Verbosity.h"

namespace {

const std::string kDatasets = std::string(TILES_SOURCE_DIR) + "/../shared/datasets/";
const char* const kDatasetNames[] = {"chess.dat", "mushroom.dat", "T10I4D100K.dat", "retail.dat"};
const uint32_t kPicks[] = {10, 50};

struct RunResult {
  double seconds = 0;
  uint32_t picks = 0;
  uint64_t covered = 0;
  uint64_t ones = 0;
  bool stopped = false;
  bool ok = false;
};

RunResult TileInChild(const std::string& path, uint32_t picks, double budget) {
  VerbosityGuard quiet(0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<unsigned>(std::max(0, sched_getcpu())), &one);
  sched_setaffinity(0, sizeof one, &one);
  std::unique_ptr<Database> db(Database::ReadDatabaseFile(path, ItemSetTypeUint));
  std::unique_ptr<SearchEngine> engine = MakeSearchEngine("fast");
  SearchSettings settings;
  settings.minArea = 2;
  settings.threads = 1;
  SearchControl control;
  std::thread timer([&] {
    const double end = WallClockSeconds() + budget;
    while (!control.stopRequested.load() && WallClockSeconds() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    control.stopRequested.store(true);
  });
  RunResult result;
  const double start = WallClockSeconds();
  SearchOutcome outcome = SearchOutcome::Completed;
  const std::vector<TilingPick> tiling = GreedyTiling(*db, *engine, settings, picks, control, outcome);
  result.seconds = WallClockSeconds() - start;
  result.stopped = outcome == SearchOutcome::Stopped;
  control.stopRequested.store(true);
  timer.join();
  result.picks = static_cast<uint32_t>(tiling.size());
  for (const TilingPick& pick : tiling) result.covered += pick.covers;
  result.ones = db->GetNumItems();
  result.ok = true;
  return result;
}

void PrintLoad() {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
  double budget = 120;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--budget") == 0 && i + 1 < argc) {
      budget = std::atof(argv[++i]);
    } else {
      only.emplace_back(argv[i]);
    }
  }
  printf("%-16s %4s %10s %6s %10s %7s %10s\n", "dataset", "K", "seconds", "picks", "covered",
         "share", "peak MiB");
  for (const char* name : kDatasetNames) {
    const std::string path = kDatasets + name;
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    if (!std::filesystem::exists(path)) {
      printf("%-16s skipped: not in ../shared/datasets\n", name);
      continue;
    }
    PrintLoad();
    for (uint32_t picks : kPicks) {
      const ChildRun<RunResult> run =
          RunInChild<RunResult>([&] { return TileInChild(path, picks, budget); });
      const RunResult& r = run.result;
      if (!r.ok) {
        printf("%-16s %4u failed\n", name, picks);
        continue;
      }
      printf("%-16s %4u %10.2f %6u %10llu %6.1f%% %10.1f%s\n", name, picks, r.seconds, r.picks,
             static_cast<unsigned long long>(r.covered),
             r.ones == 0 ? 0.0 : 100.0 * static_cast<double>(r.covered) / static_cast<double>(r.ones),
             static_cast<double>(run.peakKilobytes) / 1024.0, r.stopped ? "  (stopped at the budget)" : "");
      fflush(stdout);
    }
  }
  return 0;
}
