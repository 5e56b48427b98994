// Mines the heavy cases with 1, 2, 4, 8 and all hardware threads, each run in a child process
// of its own so that its peak memory is its own, and prints the speed-up over one thread,
// the peak memory against one thread's, whether every thread count found the same tiles,
// and the targets each row misses: slower than one thread, below 0.6 x N on 8 threads where
// one thread takes over a second, more than twice one thread's peak memory. A run on one
// thread is pinned to one core (--cpu N, else the core the benchmark starts on); the others,
// top-k ones included, are not: a top-k search runs on one thread whatever the count, and a
// pinned run on a loaded machine waits for its core while others idle. The machine's load is
// printed before each case. The "-file" cases mine into a pattern file, as the
// program does, so that formatting and writing count. A count whose run is short is run
// several times, the counts taking turns: its row shows the fastest run, so that a moment's
// load on the machine does not decide the verdict, and the highest peak of them.
// Usage: bench_threads [--cpu N] [CASE...] (names from the table below; default all; --help
// lists them).
#include <sched.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildRun.h"
#include "GeneratedData.h"
#include "ScratchDir.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "search/TileSink.h"
#include "support/Clock.h"
#include "support/NumberParse.h"
#include "support/Verbosity.h"

namespace {

const std::string kDatasets = std::string(TILES_SOURCE_DIR) + "/../shared/datasets/";

struct BenchCase {
  const char* name;
  const char* dataset;
  uint32_t minArea;
  uint32_t topk;
  // Written into a scratch folder from seed 1 instead of taken from the shared datasets.
  std::optional<generated::Shape> shape = std::nullopt;
  // Mined into a pattern file, as the program does, instead of only counted: its formatting
  // and writing are part of the time.
  bool writesFile = false;
};

const BenchCase kCases[] = {
    {"chess-15000", "chess.dat", 15000, 0},
    {"mushroom-3000", "mushroom.dat", 3000, 0},
    {"mushroom-2000", "mushroom.dat", 2000, 0},
    {"mushroom-3000-file", "mushroom.dat", 3000, 0, std::nullopt, true},
    {"mushroom-2000-file", "mushroom.dat", 2000, 0, std::nullopt, true},
    {"T10I4D100K-250", "T10I4D100K.dat", 250, 0},
    {"T10I4D100K-500", "T10I4D100K.dat", 500, 0},
    {"retail-3000", "retail.dat", 3000, 0},
    {"clickstream-20000", "clickstream-1.dat", 20000, 0, generated::Shape::ClickStream},
    {"chess-top100-area2", "chess.dat", 2, 100},
};

constexpr double kSpeedUpTarget = 0.6;  // x N on 8 threads
constexpr double kLongRunSeconds = 1;   // where the speed-up target applies
constexpr double kMemoryTarget = 2;     // x one thread's peak
// A run shorter than this is run at least kShortRunRuns times, and again while its runs
// together take less than this, up to kMostRuns: the shortest vary the most.
constexpr double kShortRunSeconds = 1;
constexpr int kShortRunRuns = 5;
constexpr int kMostRuns = 25;

// What a child reports back through its pipe.
struct RunResult {
  double seconds = 0;
  uint64_t tiles = 0;
  uint64_t digest = 0;
  bool ok = false;
};

using Measured = ChildRun<RunResult>;

// One thread count's row: its fastest run, the highest peak of its runs, and whether every
// run found the same tiles as the first.
struct Row {
  uint32_t threads = 0;
  Measured fastest;
  long highestPeakKilobytes = 0;
  int runs = 0;
  double totalSeconds = 0;
  bool consistent = true;

  void Add(const Measured& m) {
    if (runs++ == 0) fastest = m;
    totalSeconds += m.result.seconds;
    consistent = consistent && m.result.ok && m.result.tiles == fastest.result.tiles &&
                 m.result.digest == fastest.result.digest;
    if (!m.result.ok) return;
    highestPeakKilobytes = std::max(highestPeakKilobytes, m.peakKilobytes);
    if (m.result.seconds < fastest.result.seconds) fastest = m;
  }
  bool WantsMore() const {
    if (!fastest.result.ok || fastest.result.seconds >= kShortRunSeconds) return false;
    return runs < kShortRunRuns || (totalSeconds < kShortRunSeconds && runs < kMostRuns);
  }
};

// Counts the tiles and folds them, in order, into one number: equal digests mean (as good as
// surely) the same tiles in the same order.
class DigestSink : public TileSink {
 public:
  void Take(const FoundTile& tile) override {
    ++tiles;
    Fold(tile.items.size());
    for (uint32_t item : tile.items) Fold(item);
    Fold(tile.support);
    Fold(tile.area);
  }
  // Folds a file's bytes instead.
  void FoldFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
      for (std::streamsize i = 0; i < in.gcount(); ++i) Fold(static_cast<uint8_t>(block[i]));
  }
  uint64_t tiles = 0;
  uint64_t digest = 1469598103934665603ull;

 private:
  void Fold(uint64_t value) { digest = (digest ^ value) * 1099511628211ull; }
};

// Where the runs go: the scratch folder, and the core a one-thread run is pinned to.
struct Setup {
  const ScratchDir& scratch;
  int cpu;
};

RunResult MineInChild(const std::string& path, const BenchCase& c, uint32_t threads,
                      const Setup& setup) {
  VerbosityGuard quiet(0);
  if (threads == 1) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<unsigned>(setup.cpu), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  const ScratchDir& scratch = setup.scratch;
  std::unique_ptr<Database> db(Database::ReadDatabaseFile(path, ItemSetTypeUint));
  Config config;
  config.Set("minarea", std::to_string(c.minArea));
  config.Set("topk", std::to_string(c.topk));
  config.Set("threads", std::to_string(threads));
  TileMiner miner(&config);
  DigestSink sink;
  SearchControl control;
  const std::string file = std::string(c.name) + ".txt";
  const double start = WallClockSeconds();
  if (c.writesFile)
    miner.MinePatternsToFile(scratch.Path(), file, db.get());
  else
    miner.MineInto(*db, sink, control);
  RunResult result;
  result.seconds = WallClockSeconds() - start;
  if (c.writesFile) {
    sink.FoldFile(scratch.File(file));
    std::filesystem::remove(scratch.File(file));
    sink.tiles = miner.GetRunHeader().numTilesFound;
  }
  result.tiles = sink.tiles;
  result.digest = sink.digest;
  result.ok = true;
  return result;
}

// Runs one case in a child process of its own.
Measured MeasureInChild(const std::string& path, const BenchCase& c, uint32_t threads,
                        const Setup& setup) {
  return RunInChild<RunResult>([&] { return MineInChild(path, c, threads, setup); });
}

// A row for each count; the repeated runs of short rows take turns, so that a spell of load
// on the machine falls on all of them alike.
std::vector<Row> MeasureRows(const std::string& path, const BenchCase& c,
                             const std::vector<uint32_t>& counts, const Setup& setup) {
  std::vector<Row> rows(counts.size());
  for (bool more = true; more;) {
    more = false;
    for (size_t i = 0; i < counts.size(); ++i) {
      if (rows[i].runs > 0 && !rows[i].WantsMore()) continue;
      rows[i].threads = counts[i];
      rows[i].Add(MeasureInChild(path, c, counts[i], setup));
      more = more || rows[i].WantsMore();
    }
  }
  return rows;
}

std::vector<uint32_t> ThreadCounts() {
  const uint32_t all = std::max(1u, std::thread::hardware_concurrency());
  std::vector<uint32_t> counts = {1, 2, 4, 8, all};
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  return counts;
}

// The command line: the core for one-thread runs, and the cases asked for (none: all).
struct Options {
  int cpu = std::max(0, sched_getcpu());
  std::vector<std::string> cases;
};

void PrintUsage(FILE* out) {
  fprintf(out,
          "usage: bench_threads [--cpu N] [CASE...]\n"
          "  --cpu N  the core one-thread runs are pinned to (default: the one it starts on)\n"
          "  CASE     one of the cases below (default: all of them)\n");
  for (const BenchCase& c : kCases) fprintf(out, "    %s\n", c.name);
}

bool IsCase(const std::string& name) {
  return std::any_of(std::begin(kCases), std::end(kCases),
                     [&](const BenchCase& c) { return name == c.name; });
}

enum class Parsed { kRun, kHelp, kWrong };

// Says on standard error what is wrong with a command line it refuses.
Parsed ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Parsed::kHelp;
    if (arg == "--cpu") {
      const ParsedNumber cpu = i + 1 < argc ? ParseNumber(argv[++i], number_rules::kDigits32)
                                            : ParsedNumber{0, NumberFault::kEmpty};
      if (!cpu.Ok() || cpu.value >= CPU_SETSIZE) {
        fprintf(stderr, "bench_threads: --cpu takes a core number\n");
        return Parsed::kWrong;
      }
      options.cpu = static_cast<int>(cpu.value);
    } else if (arg.starts_with("-")) {
      fprintf(stderr, "bench_threads: unknown option '%s'\n", arg.c_str());
      return Parsed::kWrong;
    } else if (!IsCase(arg)) {
      fprintf(stderr, "bench_threads: no case named '%s'\n", arg.c_str());
      return Parsed::kWrong;
    } else {
      options.cases.push_back(arg);
    }
  }
  return Parsed::kRun;
}

bool Wanted(const BenchCase& c, const Options& options) {
  return options.cases.empty() ||
         std::find(options.cases.begin(), options.cases.end(), c.name) != options.cases.end();
}

void PrintLoad() {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

// The targets a run on `threads` misses against the one-thread run, as text.
std::string MissedTargets(uint32_t threads, double speedUp, double singleSeconds, double memory) {
  std::string missed;
  if (speedUp < 1) missed += " SLOWER-THAN-1";
  if (threads == 8 && singleSeconds > kLongRunSeconds && speedUp < kSpeedUpTarget * 8)
    missed += " BELOW-0.6N";
  if (memory > kMemoryTarget) missed += " MEMORY>2x";
  return missed;
}

// Prints a thread count's row against the one-thread row; false when it found other tiles.
bool PrintRow(const BenchCase& c, const Row& row, const Row& single) {
  const uint32_t threads = row.threads;
  const Measured& m = row.fastest;
  const double speedUp = single.fastest.result.seconds / m.result.seconds;
  const double memory =
      single.highestPeakKilobytes > 0
          ? static_cast<double>(row.highestPeakKilobytes) / single.highestPeakKilobytes
          : 0;
  const bool same = row.consistent && m.result.tiles == single.fastest.result.tiles &&
                    m.result.digest == single.fastest.result.digest;
  printf("%-20s %3u threads: %8.2f s  speed-up %5.2f (%4.2f x N)  peak %7.1f MiB (%4.2f x 1 thread)"
         "  %9" PRIu64 " tiles  %s  best of %d%s\n",
         c.name, threads, m.result.seconds, speedUp, speedUp / threads,
         row.highestPeakKilobytes / 1024.0, memory, m.result.tiles,
         same ? "same tiles" : "DIFFERENT TILES", row.runs,
         MissedTargets(threads, speedUp, single.fastest.result.seconds, memory).c_str());
  return same;
}

// False when a run failed or found other tiles than the run on one thread.
bool RunCase(const BenchCase& c, const Setup& setup) {
  const ScratchDir& scratch = setup.scratch;
  std::string path = kDatasets + c.dataset;
  if (c.shape) {
    path = scratch.File(c.dataset);
    if (!std::filesystem::exists(path))
      generated::WriteFimi(*c.shape, generated::DefaultSize(*c.shape), 1, path);
  } else if (!std::filesystem::exists(path)) {
    printf("%-20s skipped: %s is not in ../shared/datasets\n", c.name, c.dataset);
    return true;
  }
  PrintLoad();
  bool allSame = true;
  const std::vector<Row> rows = MeasureRows(path, c, ThreadCounts(), setup);
  const Row& single = rows.front();
  for (const Row& row : rows) {
    if (!row.fastest.result.ok) {
      printf("%-20s %3u threads: failed\n", c.name, row.threads);
      allSame = false;
      continue;
    }
    if (single.fastest.result.ok) allSame = PrintRow(c, row, single) && allSame;
  }
  return allSame;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const Parsed parsed = ParseOptions(argc, argv, options);
  if (parsed != Parsed::kRun) {
    PrintUsage(parsed == Parsed::kHelp ? stdout : stderr);
    return parsed == Parsed::kHelp ? 0 : 2;
  }
  bool allSame = true;
  const ScratchDir scratch("bench-threads");
  const Setup setup{scratch, options.cpu};
  printf("One-thread runs pinned to core %d. A count whose run takes under %.0f s is run %d to %d "
         "times: its row shows the fastest run and the highest peak.\n",
         options.cpu, kShortRunSeconds, kShortRunRuns, kMostRuns);
  for (const BenchCase& c : kCases)
    if (Wanted(c, options)) allSame = RunCase(c, setup) && allSame;
  return allSame ? 0 : 1;
}
