#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <random>
#include <vector>

#include "RandomDatabases.h"
#include "common/TileFixtures.h"
#include "search/BitSetLevels.h"
#include "search/ItemRows.h"
#include "search/SearchControl.h"
#include "search/TileRecorder.h"
#include "search/TileSink.h"

using namespace tilefixtures;

namespace {

using Level = BitSetLevels::Level;

class NoSink : public TileSink {
 public:
  void Take(const FoundTile&) override {}
  bool WantsRows() const override { return false; }
};

// Whether some non-empty set of the candidates after idx, with candidate idx and a prefix of
// `length - 1` items, makes a tile of at least `threshold`: every set tried.
bool AnySetReaches(const Level& level, uint32_t idx, uint32_t length, uint64_t threshold) {
  const uint32_t later = level.count - idx - 1;
  const uint64_t* own = &level.bits[size_t{idx} * level.words];
  for (uint32_t subset = 1; subset < (1u << later); ++subset) {
    uint64_t support = 0;
    for (uint32_t w = 0; w < level.words; ++w) {
      uint64_t word = own[w];
      for (uint32_t k = 0; k < later; ++k)
        if (subset >> k & 1) word &= level.bits[size_t{idx + 1 + k} * level.words + w];
      support += std::popcount(word);
    }
    if (support * (length + std::popcount(subset)) >= threshold) return true;
  }
  return false;
}

// How a checking walk goes: from which depth on it asks before going below a candidate
// (above it, it goes below every candidate without asking, as tasks handed out in any order
// walk their routes, the last first where `reversed`), whether it asks the top level first
// all the same, in the other order, and by how much the threshold rises after each question
// (as a top-k heap raises it).
struct WalkStyle {
  uint32_t askFrom;
  bool reversed;
  bool askTopFirst;
  uint64_t rise;
};

class CheckingWalk {
 public:
  CheckingWalk(BitSetLevels& storage, const WalkStyle& style, uint64_t threshold)
      : storage(storage), style(style), threshold(threshold), levels(1) {}
  Level& Top() { return levels[0]; }
  uint32_t Asked() const { return asked; }

  // Asks candidate idx what MayHold answers, which is checked against every set below it.
  bool Ask(const Level& level, uint32_t idx, uint32_t depth) {
    SCOPED_TRACE(testing::Message() << "depth " << depth << " idx " << idx);
    const uint64_t now = threshold + asked++ * style.rise;
    const bool expected = AnySetReaches(level, idx, depth + 1, now);
    EXPECT_EQ(storage.MayHold(level, idx, depth, now), expected);
    return expected;
  }

  void Walk(uint32_t depth) {
    Level& level = levels[depth];
    storage.Prune(level, threshold, depth);
    if (levels.size() == depth + 1) levels.emplace_back();
    const bool asking = depth >= style.askFrom;
    const auto nth = [&](uint32_t k, bool reversed) { return reversed ? level.count - 2 - k : k; };
    if (!asking && depth == 0 && style.askTopFirst)
      for (uint32_t k = 0; k + 1 < level.count; ++k) Ask(level, nth(k, !style.reversed), depth);
    for (uint32_t k = 0; k + 1 < level.count; ++k) {
      const uint32_t idx = nth(k, !asking && style.reversed);
      if (asking && !Ask(level, idx, depth)) continue;
      storage.BuildChildren(level, idx, depth, levels[depth + 1]);
      if (levels[depth + 1].count != 0) Walk(depth + 1);
    }
  }

 private:
  BitSetLevels& storage;
  const WalkStyle style;
  const uint64_t threshold;  // the pruning's
  // A deque, so that deeper levels never move shallower ones.
  std::deque<Level> levels;
  uint32_t asked = 0;
};

struct WalkCase {
  const char* name;
  uint32_t rows;
  uint32_t items;
  double density;
  uint64_t threshold;
};

// Dense rows give chains of "yes" whose sets answer the questions below them; sparser ones
// and higher thresholds give sets that answer for some children and not for others.
const WalkCase kWalkCases[] = {{"dense", 60, 9, 0.7, 60},
                               {"denseHigh", 60, 9, 0.85, 110},
                               {"medium", 80, 10, 0.45, 40},
                               {"tall", 700, 8, 0.6, 400},
                               {"deep", 40, 11, 0.9, 130}};

const WalkStyle kWalkStyles[] = {
    {0, false, false, 0}, {0, false, false, 1}, {1, true, false, 0}, {1, true, true, 0},
    {2, true, false, 0},  {2, false, true, 0}};

TEST(BitSetLevels, EveryAnswerOfAWalkIsWhatEverySetBelowTells) {
  for (const WalkCase& c : kWalkCases) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      std::mt19937 random(seed);
      auto db = MakeDatabase(RandomRows(random, c.rows, c.items, c.density), c.items);
      for (const WalkStyle& style : kWalkStyles) {
        SCOPED_TRACE(testing::Message()
                     << c.name << " seed " << seed << " asked from depth " << style.askFrom
                     << (style.reversed ? ", last first" : "")
                     << (style.askTopFirst ? ", top asked first" : "") << ", rise " << style.rise);
        SearchInput input = LoadSearchInput(*db);
        SearchSettings settings;
        settings.minArea = c.threshold;
        NoSink sink;
        SearchControl control;
        TileRecorder recorder;
        recorder.Start(settings, sink, control);
        BitSetLevels storage(BitSetLevels::Options{});
        CheckingWalk walk(storage, style, c.threshold);
        storage.Load(input, walk.Top(), recorder);
        walk.Walk(0);
        EXPECT_GT(walk.Asked(), c.items) << "the walk asked below the top level";
      }
    }
  }
}

}  // namespace
