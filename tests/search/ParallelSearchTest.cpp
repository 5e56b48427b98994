/*
 * Checks that the number of threads changes neither the tiles a search hands over nor their order.
 * Each run goes through a fresh engine into a sink that turns every tile into a line of text, and
 * the single-threaded lines serve as the baseline for runs with more threads, with and without a
 * tiny buffer. A last case stops a run midway and expects the start of the same baseline.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RandomDatabases.h"
#include "common/TileFixtures.h"
#include "search/SearchEngine.h"

using namespace tilefixtures;

namespace {

// Every tile as handed over, rows included, in one line each.
class TextSink : public TileSink {
 public:
  explicit TextSink(bool wantsRows) : wantsRows(wantsRows) {}
  void Take(const FoundTile& tile) override {
    // Items 0 and 1 with support 2, area 4 and rows 0 and 1 give "0 1 (2, 4) 0 1". Comparing the
    // lines in sequence compares the order of the tiles as well.
    std::string line;
    for (uint32_t item : tile.items) line += std::to_string(item) + ' ';
    line += '(' + std::to_string(tile.support) + ", " + std::to_string(tile.area) + ')';
    for (uint32_t row : tile.rows) line += ' ' + std::to_string(row);
    lines.push_back(line);
  }
  bool WantsRows() const override { return wantsRows; }
  std::vector<std::string> lines;

 private:
  bool wantsRows;
};

// A buffer of a few tiles keeps tasks ahead waiting for room all the time.
constexpr size_t kTinyBuffer = 512;
constexpr size_t kTinyBatch = 48;

// Takes the settings by value, so the thread count and buffer sizes set here do not carry over to
// the caller's next run.
std::vector<std::string> Mine(const Database& db, SearchSettings settings, uint32_t threads,
                              bool wantsRows, bool tinyBuffer = false) {
  settings.threads = threads;
  if (tinyBuffer) {
    settings.bufferedBytes = kTinyBuffer;
    settings.batchBytes = kTinyBatch;
  }
  auto engine = MakeSearchEngine("fast");
  TextSink sink(wantsRows);
  SearchControl control;
  EXPECT_EQ(engine->Run(db, settings, sink, control), SearchOutcome::Completed);
  return sink.lines;
}

TEST(ParallelSearch, EveryThreadCountHandsOverTheSameTilesAsOne) {
  // Dense shapes give few large subtrees, which running tasks split for idle workers; the
  // sparse one gives many small top-level tasks.
  const RandomShape shapes[] = {
      {"dense", 60, 12, 0.7, 0.0, 2, 1, 0, 1, true},
      {"tied dense", 30, 10, 0.8, 0.05, 3, 3, 0, 1, true},
      {"sparse", 300, 60, 0.5, 0.4, 0, 1, 7, 70001, false},
  };
  struct Limits {
    uint64_t minArea;
    uint32_t topk;
    uint32_t minLength;
    uint32_t maxLength;
  };
  const Limits limits[] = {{8, 0, 1, SearchSettings::NoMaxLength},
                           {20, 0, 2, 5},
                           {2, 10, 1, SearchSettings::NoMaxLength},
                           {2, 1, 3, SearchSettings::NoMaxLength}};
  for (const RandomShape& shape : shapes) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      auto db = RandomDatabase(shape, seed);
      // Three shapes, three seeds, four limits and two row modes make 72 baselines, each compared
      // with six runs: three thread counts, each with both buffer sizes.
      for (const Limits& l : limits) {
        SearchSettings settings;
        settings.minArea = l.minArea;
        settings.topk = l.topk;
        settings.minLength = l.minLength;
        settings.maxLength = l.maxLength;
        for (bool wantsRows : {false, true}) {
          SCOPED_TRACE(testing::Message() << shape.name << " seed " << seed << " minarea "
                                          << l.minArea << " topk " << l.topk << " rows "
                                          << wantsRows);
          const std::vector<std::string> one = Mine(*db, settings, 1, wantsRows);
          // An empty baseline would let runs that find nothing pass.
          ASSERT_FALSE(one.empty());
          for (uint32_t threads : {2u, 3u, 8u}) {
            EXPECT_EQ(Mine(*db, settings, threads, wantsRows), one) << threads << " threads";
            EXPECT_EQ(Mine(*db, settings, threads, wantsRows, true), one)
                << threads << " threads, tiny buffer";
          }
        }
      }
    }
  }
}

TEST(ParallelSearch, StoppedRunHandsOverAPrefix) {
  auto db = RandomDatabase({"dense", 60, 12, 0.7, 0.0, 2, 1, 0, 1, true}, 4);
  SearchSettings settings;
  settings.minArea = 4;
  const std::vector<std::string> all = Mine(*db, settings, 1, false);
  // The stop comes at 50 tiles, so the full run must be clearly longer for a cut to show.
  ASSERT_GT(all.size(), 100u);

  // Stops the search once it has taken `limit` tiles.
  class StoppingSink : public TextSink {
   public:
    StoppingSink(SearchControl& control, size_t limit)
        : TextSink(false), control(control), limit(limit) {}
    void Take(const FoundTile& tile) override {
      TextSink::Take(tile);
      // Raising the flag does not end this call or bar later ones: tiles may still arrive after
      // the limit, which is why the test accepts 50 or more but fewer than all.
      if (lines.size() == limit) control.stopRequested = true;
    }

   private:
    SearchControl& control;
    size_t limit;
  };
  settings.threads = 8;
  auto engine = MakeSearchEngine("fast");
  SearchControl control;
  StoppingSink sink(control, 50);
  EXPECT_EQ(engine->Run(*db, settings, sink, control), SearchOutcome::Stopped);
  ASSERT_GE(sink.lines.size(), 50u);
  ASSERT_LT(sink.lines.size(), all.size());
  EXPECT_EQ(sink.lines, std::vector<std::string>(all.begin(), all.begin() + sink.lines.size()));
}

}  // namespace
