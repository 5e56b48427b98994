// Merge throughput of stored chunks in item sets per second: one chunk (a plain copy through
// the merge), sixteen chunks in the final pass, and forty chunks through a pairwise pass.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/Database.h"
#include "isc/ItemSetCollection.h"
#include "isc/MemoryBudget.h"
#include "itemstructs/ItemSet.h"
#include "support/Clock.h"
#include "ScratchDir.h"
#include "support/Verbosity.h"

namespace {

constexpr uint32_t kItemSets = 200000;
constexpr uint32_t kMaxLength = 8;

// The merge prints its progress whatever the verbosity; keep it off the benchmark table.
class QuietStdout {
 public:
  QuietStdout() {
    fflush(stdout);
    saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }

 private:
  int saved;
};

struct Setup {
  std::string dir;
  Database database;
};

// Writes `numChunks` sorted chunks holding kItemSets item sets between them into `dir`.
void SaveChunks(Setup& setup, const std::string& dir, uint32_t numChunks) {
  uint32_t state = 11;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  for (uint32_t c = 0; c < numChunks; ++c) {
    const uint32_t count = kItemSets / numChunks;
    ItemSet** sets = new ItemSet*[count];
    for (uint32_t i = 0; i < count; ++i) {
      std::vector<uint32_t> items;
      const uint32_t length = 1 + next() % kMaxLength;
      for (uint32_t item = next() % 50; items.size() < length; item += 1 + next() % 20)
        items.push_back(item);
      sets[i] = ItemSet::Create(ItemSetTypeUint16, items.data(), length, 0, 0, 1 + next() % 500,
                                0);
    }
    ItemSetCollection chunk(&setup.database, ItemSetTypeUnknown);
    chunk.SetLoadedItemSets(sets, count);
    chunk.SetMinSup(1);
    chunk.SetMaxSetLength(kMaxLength);
    chunk.Sort(SupportDescLengthDesc);
    ItemSetCollection::SaveChunk(&chunk, dir + "run.isc", c, IscFileType::Qel);
  }
}

// Seconds per merge of each chunk count, timed around the merge alone.
std::map<uint32_t, double> secondsPerMerge;

void Merge(benchmark::State& state, Setup* setup, uint32_t numChunks) {
  const std::string templates = setup->dir + "t" + std::to_string(numChunks) + "/";
  const std::string work = setup->dir + "w" + std::to_string(numChunks) + "/";
  std::filesystem::create_directories(templates);
  std::filesystem::create_directories(work);
  SaveChunks(*setup, templates, numChunks);
  double merged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(work + "run.isc");
    for (uint32_t c = 0; c < numChunks; ++c) {
      const std::string name = ItemSetCollection::ChunkFileName("run.isc", c);
      std::filesystem::copy_file(templates + name, work + name);
    }
    state.ResumeTiming();
    const double start = WallClockSeconds();
    {
      QuietStdout quiet;
      ItemSetCollection::MergeChunks(work, work, "run.isc", numChunks, IscFileType::Qel,
                                     &setup->database, ItemSetTypeUint16, IscFileType::Qel);
    }
    merged += WallClockSeconds() - start;
  }
  secondsPerMerge[numChunks] = merged / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (kItemSets / numChunks) *
                          numChunks);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  verbosity = 0;
  const ScratchDir scratch("bench-merge");
  Setup setup;
  setup.dir = scratch.Path() + "/";
  setup.database.SetItemSetType(ItemSetTypeUint16);
  setup.database.SetMaxSetLength(kMaxLength);
  // A fixed budget of 64 MiB, so that buffer sizes do not follow whatever the machine has free.
  MemoryBudget::FixedScope budget(64ULL << 20);

  const uint32_t chunkCounts[] = {1, 16, 40};
  for (uint32_t n : chunkCounts)
    benchmark::RegisterBenchmark(("Merge/" + std::to_string(n) + "chunks").c_str(), Merge, &setup, n)
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();

  for (uint32_t n : chunkCounts) {
    if (!secondsPerMerge.count(n) || !secondsPerMerge.count(1)) continue;
    printf("%2u chunks: %.2f M item sets/s, %.2fx the time of a one-chunk copy\n", n,
           kItemSets / secondsPerMerge[n] / 1e6, secondsPerMerge[n] / secondsPerMerge[1]);
  }
  benchmark::Shutdown();
  return 0;
}
