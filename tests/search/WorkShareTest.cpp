#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RandomDatabases.h"
#include "common/TileFixtures.h"
#include "search/SearchEngine.h"
#include "search/WorkShare.h"

using namespace tilefixtures;

namespace {

class CountingSink : public TileSink {
 public:
  void Take(const FoundTile&) override { ++tiles; }
  uint64_t tiles = 0;
};

TEST(WorkShare, ChildrenShareTheirParentsWeightFirstOneMost) {
  const uint64_t parent = WorkShare::kWhole / 7;
  for (const uint32_t count : {1u, 2u, 5u, 75u, 3000u}) {
    uint64_t handedOn = 0;
    uint64_t previous = UINT64_MAX;
    for (uint32_t idx = 0; idx < count; ++idx) {
      const uint64_t weight = WorkShare::ChildWeight(parent, idx, count);
      EXPECT_LE(weight, previous) << count << " children, child " << idx;
      previous = weight;
      handedOn += weight;
    }
    EXPECT_LE(handedOn, parent) << count;
    EXPECT_GE(handedOn, parent - parent / 1000000) << count;
  }
}

const RandomShape kShapes[] = {
    {"dense", 60, 12, 0.7, 0.0, 2, 1, 0, 1, true},
    {"sparse", 300, 60, 0.5, 0.4, 0, 1, 7, 70001, false},
};

struct Run {
  const char* engine;
  uint32_t threads;
  size_t bufferedBytes;  // tiny: tasks wait for room, split and hand over in many batches
};
const Run kRuns[] = {{"reference", 1, 0}, {"fast", 1, 0}, {"fast", 4, 0}, {"fast", 4, 512}};

// Calls check(control, tiles) after each run of every shape, seed and run, its control
// estimating the work done or not.
template <typename Check>
void ForEachRun(bool estimating, Check check) {
  for (const RandomShape& shape : kShapes) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      auto db = RandomDatabase(shape, seed);
      for (const Run& run : kRuns) {
        SCOPED_TRACE(testing::Message() << shape.name << " seed " << seed << " " << run.engine
                                        << " on " << run.threads << " buffer "
                                        << run.bufferedBytes);
        SearchSettings settings;
        settings.minArea = 8;
        settings.threads = run.threads;
        settings.bufferedBytes = run.bufferedBytes;
        if (run.bufferedBytes != 0) settings.batchBytes = 48;
        CountingSink sink;
        SearchControl control;
        control.estimatesWork = estimating;
        ASSERT_EQ(MakeSearchEngine(run.engine)->Run(*db, settings, sink, control),
                  SearchOutcome::Completed);
        ASSERT_GT(sink.tiles, 0u);
        check(control, sink.tiles);
      }
    }
  }
}

// A finished search has credited its whole weight but for rounding: a node counted twice
// (the route a split-off task walks down again, a batch counted twice) or never
// would show.
TEST(WorkShare, AFinishedSearchCountsEveryNodeOnce) {
  ForEachRun(true, [](const SearchControl& control, uint64_t) {
    const uint64_t done = control.workDone.load();
    EXPECT_LE(done, WorkShare::kWhole);
    EXPECT_GE(done, WorkShare::kWhole - WorkShare::kWhole / 1000000);
  });
}

TEST(WorkShare, ASearchNotAskedToEstimateCreditsNothingAndFindsTheSameTiles) {
  std::vector<uint64_t> estimated;
  ForEachRun(true, [&](const SearchControl&, uint64_t tiles) { estimated.push_back(tiles); });
  size_t run = 0;
  ForEachRun(false, [&](const SearchControl& control, uint64_t tiles) {
    EXPECT_EQ(control.workDone.load(), 0u);
    ASSERT_LT(run, estimated.size());
    EXPECT_EQ(tiles, estimated[run++]);
  });
}

}  // namespace
