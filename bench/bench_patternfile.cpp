// Writes pattern files of dense-data tiles (five to ten items of two digits, areas of five
// digits, as mushroom gives them) through the tile pattern writer; the rate is in bytes/s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "config/Config.h"
#include "croupier/TileFileOut.h"
#include "croupier/TileMiner.h"
#include "support/Verbosity.h"

namespace {

void WritePatternFile(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "bench-patternfile.txt").string();
  const uint32_t items[] = {34, 36, 85, 86, 90, 24, 39, 53, 58, 110};
  const int64_t lines = state.range(0);
  Config config;
  TileMiner miner(&config);
  VerbosityGuard quiet(0);
  for (auto _ : state) {
    TileFileOut out(path, miner.GetRunHeader(), true, true);
    for (int64_t i = 0; i < lines; ++i) {
      const uint32_t length = 5 + static_cast<uint32_t>(i % 6);
      out.WritePattern(length, items, 2000, 2000 + static_cast<uint64_t>(i % 40000));
    }
    out.Finish();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}

BENCHMARK(WritePatternFile)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
