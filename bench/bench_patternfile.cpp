// Writes pattern files of dense-data tiles (five to ten items of two digits, areas of five
// digits, as mushroom gives them) through the tile pattern writer, from item values and from
// item codes; the rate is in bytes/s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "config/Config.h"
#include "croupier/TileFileOut.h"
#include "croupier/TileMiner.h"
#include "db/ItemTranslator.h"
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

// The same lines from item codes, as a search hands them over: translated, sorted and written
// by the lines made once for a database's 119 codes (mushroom's), values in reverse order.
void WriteLinesFromCodes(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "bench-patternlines.txt").string();
  std::vector<uint32_t> codes(119);
  std::vector<uint32_t> values(codes.size());
  for (uint32_t c = 0; c < codes.size(); ++c) {
    codes[c] = c;
    values[c] = static_cast<uint32_t>(codes.size()) - c;
  }
  const ItemTranslator translator(values.data(), codes.data(), static_cast<uint32_t>(codes.size()));
  const uint32_t items[] = {85, 83, 33, 32, 28, 94, 79, 65, 60, 8};
  const int64_t lines = state.range(0);
  Config config;
  TileMiner miner(&config);
  VerbosityGuard quiet(0);
  std::vector<uint32_t> scratch;
  for (auto _ : state) {
    TileFileOut out(path, miner.GetRunHeader(), true, true);
    const auto tileLines = out.MakeLines(codes, &translator);
    for (int64_t i = 0; i < lines; ++i) {
      FoundTile tile;
      tile.items = std::span<const uint32_t>(items, 5 + static_cast<size_t>(i % 6));
      tile.support = 2000;
      tile.area = 2000 + static_cast<uint64_t>(i % 40000);
      out.WriteLine(*tileLines, tile, scratch);
    }
    out.Finish();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}

BENCHMARK(WritePatternFile)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLinesFromCodes)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
