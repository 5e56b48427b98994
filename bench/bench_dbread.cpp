// Read throughput of the FIMI reader next to a plain read of the same bytes, and of the native
// reader on the same data written as a native file. Then a large file (T10I4D100K written
// --copies times over, 40 by default, 0 skips it), plain and gzip-compressed, read the way the
// program reads a dataset and then searched at an area nothing reaches, each run in a child
// process of its own so that its peak resident memory is its own. The area nothing reaches is
// tried twice: far above every bound, where the top level empties at once, and at the longest
// row times the largest support, the least area that does not, where the search sets up its
// row lists and prunes for real. Each run is the fastest of a few:
//
//   bench_dbread [--copies N] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "ScratchDir.h"
#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "db/FimiDbFile.h"
#include "db/QelDbFile.h"
#include "search/SearchControl.h"
#include "search/TileSink.h"
#include "support/Clock.h"
#include "support/FileHandle.h"
#include "support/Verbosity.h"

namespace {

struct Dataset {
  std::string name;
  std::string fimiPath;
  std::string nativePath;
  uint64_t fimiBytes = 0;
  uint64_t nativeBytes = 0;
};

void PlainRead(benchmark::State& state, const std::string& path, uint64_t bytes) {
  std::vector<char> buffer(bytes);
  for (auto _ : state) {
    const FileHandle file(std::fopen(path.c_str(), "r"));
    size_t got = file ? std::fread(buffer.data(), 1, buffer.size(), file.get()) : 0;
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

template <typename Reader>
void DatabaseRead(benchmark::State& state, const std::string& path, uint64_t bytes) {
  for (auto _ : state) {
    Reader reader;
    reader.SetItemSetType(ItemSetTypeUint);
    std::unique_ptr<Database> db(reader.Read(path));
    benchmark::DoNotOptimize(db->GetNumRows());
    // Freeing the rows is not part of reading them.
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Keeps the time per iteration of every run for the comparison printed at the end.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;
  }
  std::map<std::string, double> seconds;
};

double MBps(uint64_t bytes, double seconds) { return bytes / seconds / 1e6; }

// What a child reports about its run.
struct ChildResult {
  bool ok = false;
  double readSeconds = 0;
  double searchSeconds = 0;
  uint64_t tiles = 0;
};

using Measured = ChildRun<ChildResult>;

double PeakMB(const Measured& m) { return m.peakKilobytes * 1024 / 1e6; }

class CountingSink : public TileSink {
 public:
  void Take(const FoundTile&) override { ++count; }
  uint64_t count = 0;
};

ChildResult PlainReadChild(const std::string& path) {
  ChildResult result;
  const double start = WallClockSeconds();
  const FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) return result;
  std::vector<char> block(1 << 20);
  while (std::fread(block.data(), 1, block.size(), file.get()) == block.size()) {
  }
  result.readSeconds = WallClockSeconds() - start;
  result.ok = true;
  return result;
}

// Which search follows the read.
enum class Search { kNone, kFarAboveTheBound, kAtTheBound };

// The least area at which the top level is searched: no tile is longer than the longest row
// nor has more support than the most frequent item.
uint64_t AreaBound(const Database& db) {
  const uint32_t* supports = db.GetAlphabetSupport();
  const uint32_t largest =
      db.GetAlphabetSize() == 0 ? 0 : *std::max_element(supports, supports + db.GetAlphabetSize());
  return uint64_t{largest} * db.GetMaxSetLength();
}

// Reads `path` as the program reads a dataset and then runs the one-thread `search` at an area
// no tile reaches: what remains is the search's setup.
ChildResult ReadChild(const std::string& path, Search search) {
  ChildResult result;
  const double start = WallClockSeconds();
  std::unique_ptr<Database> db(Database::ReadDatabaseFile(path, ItemSetTypeUint));
  result.readSeconds = WallClockSeconds() - start;
  if (search != Search::kNone) {
    Config config;
    config.Set("minarea", search == Search::kAtTheBound ? std::to_string(AreaBound(*db))
                                                        : std::string("4294967295"));
    config.Set("threads", "1");
    TileMiner miner(&config);
    CountingSink sink;
    SearchControl control;
    const double searchStart = WallClockSeconds();
    miner.MineInto(*db, sink, control);
    result.searchSeconds = WallClockSeconds() - searchStart;
    result.tiles = sink.count;
  }
  result.ok = true;
  return result;
}

// Writes `copies` times the bytes of `source` to `path`, and a gzip-compressed copy beside it.
bool WriteLargeFiles(const std::string& source, uint32_t copies, const std::string& path,
                     const std::string& gzipPath) {
  std::ifstream in(source, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  FileHandle out(std::fopen(path.c_str(), "w"));
  std::unique_ptr<gzFile_s, decltype(&gzclose)> gz(gzopen(gzipPath.c_str(), "wb1"), &gzclose);
  bool ok = out && gz && !text.empty();
  for (uint32_t c = 0; ok && c < copies; ++c)
    ok = std::fwrite(text.data(), 1, text.size(), out.get()) == text.size() &&
         gzwrite(gz.get(), text.data(), static_cast<unsigned>(text.size())) ==
             static_cast<int>(text.size());
  // Closed here, so that a failed close fails the writing.
  if (out) ok = std::fclose(out.release()) == 0 && ok;
  if (gz) ok = gzclose(gz.release()) == Z_OK && ok;
  return ok;
}

// Copies to write the large file, from --copies N (removed from argv).
uint32_t TakeCopies(int& argc, char** argv) {
  uint32_t copies = 40;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--copies") != 0) continue;
    copies = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    break;
  }
  return copies;
}

// Other work on the machine slows runs at random: every run is made a few times, in turn
// with the others, and the fastest shown.
constexpr int kRounds = 3;

double TotalSeconds(const ChildResult& r) { return r.readSeconds + r.searchSeconds; }

// Keeps `run` in `best`, the fastest of the rounds before (none in the first), when it is
// faster; a failed run stays.
void KeepFaster(Measured& best, const Measured& run, bool first) {
  if (first || !run.result.ok ||
      (best.result.ok && TotalSeconds(run.result) < TotalSeconds(best.result)))
    best = run;
}

// Each large-file run, the fastest of its rounds.
struct LargeFileRuns {
  Measured plain, read, gzip, searched, atBound;

  bool AllOk() const {
    return plain.result.ok && read.result.ok && gzip.result.ok && searched.result.ok &&
           atBound.result.ok;
  }
};

LargeFileRuns MeasureLargeFile(const std::string& path, const std::string& gzipPath) {
  LargeFileRuns runs;
  auto child = [](const std::string& file, Search search) {
    return RunInChild<ChildResult>([&] { return ReadChild(file, search); });
  };
  for (int round = 0; round < kRounds; ++round) {
    const bool first = round == 0;
    KeepFaster(runs.plain, RunInChild<ChildResult>([&] { return PlainReadChild(path); }), first);
    KeepFaster(runs.read, child(path, Search::kNone), first);
    KeepFaster(runs.gzip, child(gzipPath, Search::kNone), first);
    KeepFaster(runs.searched, child(path, Search::kFarAboveTheBound), first);
    KeepFaster(runs.atBound, child(path, Search::kAtTheBound), first);
  }
  return runs;
}

void PrintLargeFile(const LargeFileRuns& runs, uint64_t bytes) {
  const double fileMB = bytes / 1e6;
  printf("fastest of %d rounds of every run, taken in turn\n", kRounds);
  printf("%-26s %9s %9s %10s %10s\n", "run", "seconds", "MB/s", "peak MB", "peak/file");
  auto row = [&](const char* name, double seconds, const Measured& m) {
    printf("%-26s %9.3f %9.1f %10.1f %10.2f\n", name, seconds, MBps(bytes, seconds), PeakMB(m),
           PeakMB(m) / fileMB);
  };
  row("plain read (fread)", runs.plain.result.readSeconds, runs.plain);
  row("read", runs.read.result.readSeconds, runs.read);
  row("read .gz", runs.gzip.result.readSeconds, runs.gzip);
  row("read, then empty search", TotalSeconds(runs.searched.result), runs.searched);
  row("read, then search at bound", TotalSeconds(runs.atBound.result), runs.atBound);
  const ChildResult& read = runs.read.result;
  printf(
      "read: %.1f MB/s (target 500), %.2fx the plain read's time; peak %.2fx the file "
      "(target at most 2)\n",
      MBps(bytes, read.readSeconds), read.readSeconds / runs.plain.result.readSeconds,
      PeakMB(runs.read) / fileMB);
  auto searchLine = [](const char* name, const ChildResult& r) {
    printf("%s (%llu tiles): %.3f s, %.2fx the read in the same child (target below 1)\n", name,
           static_cast<unsigned long long>(r.tiles), r.searchSeconds,
           r.searchSeconds / r.readSeconds);
  };
  searchLine("empty search", runs.searched.result);
  searchLine("search at the bound", runs.atBound.result);
}

void LargeFile(const ScratchDir& scratch, uint32_t copies) {
  const std::string source = TILES_SOURCE_DIR "/../shared/datasets/T10I4D100K.dat";
  if (copies == 0) return;
  if (!std::filesystem::exists(source)) {
    printf("%s is absent; the large file is skipped\n", source.c_str());
    return;
  }
  const std::string path = scratch.File("large.dat");
  const std::string gzipPath = scratch.File("large.dat.gz");
  if (!WriteLargeFiles(source, copies, path, gzipPath)) {
    printf("could not write the large files\n");
    return;
  }
  const uint64_t bytes = std::filesystem::file_size(path);
  printf("\nT10I4D100K %u times over: %.1f MB (%.1f MB compressed)\n", copies, bytes / 1e6,
         std::filesystem::file_size(gzipPath) / 1e6);
  const LargeFileRuns runs = MeasureLargeFile(path, gzipPath);
  if (!runs.AllOk()) {
    printf("a run failed\n");
    return;
  }
  PrintLargeFile(runs, bytes);
}

// The shared datasets at hand, each also written as a native file.
std::vector<Dataset> SharedDatasets(const ScratchDir& scratch) {
  std::vector<Dataset> datasets;
  for (const char* name : {"retail.dat", "T10I4D100K.dat"}) {
    Dataset d;
    d.name = name;
    d.fimiPath = std::string(TILES_SOURCE_DIR "/../shared/datasets/") + name;
    if (!std::filesystem::exists(d.fimiPath)) {
      printf("%s is absent; skipped\n", d.fimiPath.c_str());
      continue;
    }
    d.nativePath = scratch.File(std::filesystem::path(name).stem().string() + ".db");
    FimiDbFile fimi;
    std::unique_ptr<Database> db(fimi.Read(d.fimiPath));
    QelDbFile().Write(db.get(), d.nativePath);
    d.fimiBytes = std::filesystem::file_size(d.fimiPath);
    d.nativeBytes = std::filesystem::file_size(d.nativePath);
    datasets.push_back(d);
  }
  return datasets;
}

void RegisterReads(const Dataset& d) {
  benchmark::RegisterBenchmark(("PlainRead/" + d.name).c_str(), PlainRead, d.fimiPath,
                               d.fimiBytes)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("FimiRead/" + d.name).c_str(), DatabaseRead<FimiDbFile>,
                               d.fimiPath, d.fimiBytes)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("NativeRead/" + d.name).c_str(), DatabaseRead<QelDbFile>,
                               d.nativePath, d.nativeBytes)
      ->Unit(benchmark::kMillisecond);
}

void PrintReads(const Dataset& d, std::map<std::string, double>& s) {
  const std::string plain = "PlainRead/" + d.name, fimi = "FimiRead/" + d.name,
                    native = "NativeRead/" + d.name;
  if (!s.count(plain) || !s.count(fimi) || !s.count(native)) return;
  printf("%s (%.1f MB): FIMI read %.1f MB/s, plain read %.1f MB/s, FIMI/plain time %.1fx\n",
         d.name.c_str(), d.fimiBytes / 1e6, MBps(d.fimiBytes, s[fimi]),
         MBps(d.fimiBytes, s[plain]), s[fimi] / s[plain]);
  printf("%s as native file (%.1f MB): native read %.1f MB/s, native/FIMI time %.2fx\n",
         d.name.c_str(), d.nativeBytes / 1e6, MBps(d.nativeBytes, s[native]),
         s[native] / s[fimi]);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t copies = TakeCopies(argc, argv);
  benchmark::Initialize(&argc, argv);
  verbosity = 0;
  const ScratchDir scratch("bench-dbread");
  const std::vector<Dataset> datasets = SharedDatasets(scratch);
  for (const Dataset& d : datasets) RegisterReads(d);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Dataset& d : datasets) PrintReads(d, reporter.seconds);
  LargeFile(scratch, copies);
  benchmark::Shutdown();
  return 0;
}
