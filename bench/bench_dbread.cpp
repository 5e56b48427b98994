// Read throughput of the FIMI reader next to a plain read of the same bytes, and of the native
// reader on the same data written as a native file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/Database.h"
#include "db/FimiDbFile.h"
#include "db/QelDbFile.h"
#include "ScratchDir.h"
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
    FILE* file = std::fopen(path.c_str(), "r");
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  verbosity = 0;
  const ScratchDir scratch("bench-dbread");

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
  for (const Dataset& d : datasets) {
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
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  for (const Dataset& d : datasets) {
    auto& s = reporter.seconds;
    const std::string plain = "PlainRead/" + d.name, fimi = "FimiRead/" + d.name,
                      native = "NativeRead/" + d.name;
    if (!s.count(plain) || !s.count(fimi) || !s.count(native)) continue;
    printf("%s (%.1f MB): FIMI read %.1f MB/s, plain read %.1f MB/s, FIMI/plain time %.1fx\n",
           d.name.c_str(), d.fimiBytes / 1e6, MBps(d.fimiBytes, s[fimi]),
           MBps(d.fimiBytes, s[plain]), s[fimi] / s[plain]);
    printf("%s as native file (%.1f MB): native read %.1f MB/s, native/FIMI time %.2fx\n",
           d.name.c_str(), d.nativeBytes / 1e6, MBps(d.nativeBytes, s[native]),
           s[native] / s[fimi]);
  }
  benchmark::Shutdown();
  return 0;
}
