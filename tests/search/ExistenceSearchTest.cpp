#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "search/BitRows.h"
#include "search/ExistenceSearch.h"
#include "search/NodeRowItems.h"
#include "search/PairSupports.h"
#include "search/RowItems.h"
#include "search/TileCandidates.h"

namespace {

// A level of `numItems` candidates, candidate p being item p in the rows r where holds(p, r).
template <typename Holds>
TileCandidates LevelWhere(uint32_t numRows, uint32_t numItems, Holds holds) {
  TileCandidates level;
  level.Reserve(numItems);
  level.count = numItems;
  for (uint32_t p = 0; p < numItems; ++p) {
    level.items[p] = p;
    level.rowLists[p].clear();
    for (uint32_t r = 0; r < numRows; ++r)
      if (holds(p, r)) level.rowLists[p].push_back(r);
    level.supports[p] = static_cast<uint32_t>(level.rowLists[p].size());
  }
  return level;
}

// Random rows; the first `plantedRows` rows also hold every candidate of the later half, a
// set only a deep search finds.
TileCandidates RandomLevel(std::mt19937& random, uint32_t numRows, uint32_t numItems,
                           double density, uint32_t plantedRows = 0) {
  std::bernoulli_distribution has(density);
  return LevelWhere(numRows, numItems, [&](uint32_t p, uint32_t r) {
    return has(random) || (r < plantedRows && 2 * p >= numItems);
  });
}

struct Limits {
  uint64_t threshold;
  uint32_t minLength;
  uint32_t maxLength;
};

// Calls visit(size, support) for every non-empty set of candidates after idx, the set
// joined to candidate idx; stops where visit returns true, and returns whether it did.
template <typename Visit>
bool AnySubset(const TileCandidates& level, uint32_t idx, Visit visit) {
  const uint32_t later = level.count - idx - 1;
  for (uint32_t subset = 1; subset < (1u << later); ++subset) {
    std::vector<uint32_t> rows(level.Rows(idx).begin(), level.Rows(idx).end());
    uint32_t size = 0;
    for (uint32_t k = 0; k < later; ++k) {
      if (!(subset & (1u << k))) continue;
      ++size;
      const auto other = level.Rows(idx + 1 + k);
      std::erase_if(rows, [&](uint32_t r) { return !std::binary_search(other.begin(), other.end(), r); });
    }
    if (visit(size, rows.size())) return true;
  }
  return false;
}

// Every set of candidate idx and later candidates, by enumeration.
bool BruteForceExists(const TileCandidates& level, uint32_t idx, uint32_t length,
                      const Limits& l) {
  return AnySubset(level, idx, [&](uint32_t size, uint64_t support) {
    const uint64_t extended = uint64_t{length} + size;
    return extended >= l.minLength && extended <= l.maxLength && support * extended >= l.threshold;
  });
}

uint64_t LargestArea(const TileCandidates& level, uint32_t idx, uint32_t length) {
  uint64_t largest = 0;
  AnySubset(level, idx, [&](uint32_t size, uint64_t support) {
    largest = std::max(largest, support * (length + size));
    return false;
  });
  return largest;
}

std::vector<uint32_t> AllRows(uint32_t numRows) {
  std::vector<uint32_t> rows(numRows);
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

std::vector<uint64_t> BitsOf(const TileCandidates& level, uint32_t words) {
  std::vector<uint64_t> bits(size_t{level.count} * words, 0);
  for (uint32_t p = 0; p < level.count; ++p)
    for (uint32_t r : level.Rows(p)) bits[size_t{p} * words + r / 64] |= uint64_t{1} << (r % 64);
  return bits;
}

// A "yes" names a set of later candidates that makes, with candidate idx, a recorded tile.
void ExpectWitnessReaches(const TileCandidates& level, uint32_t idx, uint32_t length,
                          const Limits& l, std::span<const uint32_t> witness) {
  ASSERT_FALSE(witness.empty());
  std::vector<uint32_t> items(witness.begin(), witness.end());
  std::sort(items.begin(), items.end());
  EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end()) << "each item once";
  EXPECT_GT(items.front(), idx);
  ASSERT_LT(items.back(), level.count);
  std::vector<uint32_t> rows(level.Rows(idx).begin(), level.Rows(idx).end());
  for (uint32_t j : items)
    std::erase_if(rows, [&](uint32_t r) { return !std::ranges::binary_search(level.Rows(j), r); });
  const uint64_t extended = uint64_t{length} + items.size();
  EXPECT_GE(extended, l.minLength);
  EXPECT_LE(extended, l.maxLength);
  EXPECT_GE(rows.size() * extended, l.threshold);
}

struct LevelShape {
  const char* name;
  uint32_t numRows;
  uint32_t numItems;
  double density;
  uint32_t plantedRows = 0;
};

// Few short rows send the search to reading row lists, many long ones to bit sets; a set
// planted in a few sparse rows sends the row-list search down several levels to find it.
const LevelShape kLevelShapes[] = {{"sparseRows", 3000, 9, 0.01},
                                   {"sparsePlanted", 3000, 11, 0.01, 20},
                                   {"denseRows", 300, 9, 0.6},
                                   {"narrow", 70, 6, 0.4}};

const Limits kLimits[] = {{1, 1, 0xFFFFFFFF}, {40, 1, 0xFFFFFFFF}, {60, 3, 5},
                          {25, 1, 2},        {90, 4, 0xFFFFFFFF}, {200, 1, 0xFFFFFFFF}};

TEST(ExistenceSearch, AnswersAsEnumeratingEverySetWould) {
  const std::atomic<bool> noStop{false};
  for (const LevelShape& shape : kLevelShapes) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      std::mt19937 random(seed);
      const TileCandidates level = RandomLevel(random, shape.numRows, shape.numItems, shape.density, shape.plantedRows);
      RowItems rowItems;
      rowItems.Build(level, shape.numRows);
      const NodeRowItems nodeRows(rowItems);
      ExistenceSearch existence(nodeRows);
      existence.Reset(level.count);
      const std::vector<uint32_t> allRows = AllRows(shape.numRows);
      const uint32_t words = bitrows::WordsFor(shape.numRows);
      const std::vector<uint64_t> bits = BitsOf(level, words);
      // The level as a top level: its pairs bound every count below it.
      PairSupports pairs;
      pairs.Build(bits.data(), words, {level.items.data(), level.count});
      ASSERT_FALSE(pairs.Empty());
      for (const Limits& l : kLimits) {
        for (uint32_t length : {1u, 2u}) {
          for (uint32_t idx = 0; idx < level.count; ++idx) {
            SCOPED_TRACE(testing::Message() << shape.name << " seed " << seed << " threshold "
                                            << l.threshold << " length " << length << " idx "
                                            << idx);
            const bool expected = BruteForceExists(level, idx, length, l);
            EXPECT_EQ(existence.Exists({&level, allRows, idx, length, l.threshold, l.minLength,
                                        l.maxLength, &noStop}),
                      expected);
            EXPECT_EQ(existence.Exists(ExistenceSearch::BitQuery{
                          bits.data(), words, {level.supports.data(), level.count}, idx,
                          length, l.threshold, l.minLength, l.maxLength, &noStop}),
                      expected);
            EXPECT_EQ(existence.Exists(ExistenceSearch::BitQuery{
                          bits.data(), words, {level.supports.data(), level.count}, idx,
                          length, l.threshold, l.minLength, l.maxLength, &noStop,
                          level.items.data(), &pairs}),
                      expected)
                << "with pair supports";
            if (expected) ExpectWitnessReaches(level, idx, length, l, existence.Witness());
          }
        }
      }
    }
  }
}

// The candidates after c, within c's rows, as the walk's level below c holds them (their
// alphabet positions kept); those left without rows are no candidates.
TileCandidates LevelBelow(const TileCandidates& level, uint32_t c) {
  TileCandidates below;
  below.Reserve(level.count);
  const std::span<const uint32_t> rows = level.Rows(c);
  for (uint32_t j = c + 1; j < level.count; ++j) {
    const uint32_t k = below.count;
    below.rowLists[k].clear();
    for (uint32_t r : level.Rows(j))
      if (std::binary_search(rows.begin(), rows.end(), r)) below.rowLists[k].push_back(r);
    below.supports[k] = static_cast<uint32_t>(below.rowLists[k].size());
    below.items[k] = level.items[j];
    below.count += below.supports[k] != 0;
  }
  return below;
}

TEST(ExistenceSearch, AnswersBelowALevelWhosePairsBoundTheirsAsEnumeratingWould) {
  // The level's pair table, built by its first question, bounds the pairs of the level below
  // each candidate; pairs bounded out of reach are not counted there.
  const std::atomic<bool> noStop{false};
  for (const LevelShape& shape : {kLevelShapes[2], kLevelShapes[3]}) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      std::mt19937 random(seed);
      const TileCandidates level = RandomLevel(random, shape.numRows, shape.numItems, shape.density);
      RowItems rowItems;
      rowItems.Build(level, shape.numRows);
      const NodeRowItems nodeRows(rowItems);
      ExistenceSearch existence(nodeRows);
      const uint32_t words = bitrows::WordsFor(shape.numRows);
      const std::vector<uint64_t> bits = BitsOf(level, words);
      PairSupports pairs;
      pairs.Build(bits.data(), words, {level.items.data(), level.count});
      for (const Limits& l : kLimits) {
        for (uint32_t c = 0; c + 1 < level.count; ++c) {
          const TileCandidates below = LevelBelow(level, c);
          const std::vector<uint64_t> belowBits = BitsOf(below, words);
          existence.LevelChanged(0);
          existence.Exists(ExistenceSearch::BitQuery{
              bits.data(), words, {level.supports.data(), level.count}, c, 1, l.threshold,
              l.minLength, l.maxLength, &noStop, level.items.data(), &pairs});
          existence.LevelChanged(1);
          for (uint32_t idx = 0; idx < below.count; ++idx) {
            SCOPED_TRACE(testing::Message() << shape.name << " seed " << seed << " threshold "
                                            << l.threshold << " below " << c << " idx " << idx);
            const bool expected = BruteForceExists(below, idx, 2, l);
            EXPECT_EQ(existence.Exists(ExistenceSearch::BitQuery{
                          belowBits.data(), words, {below.supports.data(), below.count}, idx,
                          2, l.threshold, l.minLength, l.maxLength, &noStop,
                          below.items.data(), &pairs}),
                      expected);
            if (expected) ExpectWitnessReaches(below, idx, 2, l, existence.Witness());
          }
        }
      }
    }
  }
}

// Candidate 0 lies in every third of 2048 rows, the 11 others in 30% of its rows and all
// together in its last 50. Its rows hold too many items to be read, so it is counted on bit
// sets, yet its deep nodes have so few rows among the level's words that they are counted
// by reading their rows: there the planted set, in the level's last word, decides.
TileCandidates TallRootLevel(uint32_t seed) {
  constexpr uint32_t kRows = 2048, kEvery = 3, kPlanted = 50;
  std::mt19937 random(seed);
  std::bernoulli_distribution has(0.3);
  return LevelWhere(kRows, 12, [&](uint32_t p, uint32_t r) {
    return r % kEvery == 0 && (p == 0 || r + kPlanted * kEvery >= kRows || has(random));
  });
}

TEST(ExistenceSearch, DeepNodesCountedByTheirRowsReachExactlyTheLargestArea) {
  const std::atomic<bool> noStop{false};
  const std::vector<uint32_t> allRows = AllRows(2048);
  for (uint32_t seed : {1u, 2u}) {
    const TileCandidates level = TallRootLevel(seed);
    RowItems rowItems;
    rowItems.Build(level, 2048);
    const NodeRowItems nodeRows(rowItems);
    ExistenceSearch existence(nodeRows);
    existence.Reset(level.count);
    const uint64_t largest = LargestArea(level, 0, 1);
    ASSERT_GE(largest, 12u * 50);
    for (const auto& [threshold, expected] : {std::pair{largest, true}, {largest + 1, false}}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " threshold " << threshold);
      EXPECT_EQ(existence.Exists({&level, allRows, 0, 1, threshold, 1, 0xFFFFFFFF, &noStop}),
                expected);
    }
  }
}

TEST(ExistenceSearch, AStopRequestAnswersThatTheSubtreeMayHoldTiles) {
  std::mt19937 random(3);
  const TileCandidates level = RandomLevel(random, 200, 8, 0.5);
  RowItems rowItems;
  rowItems.Build(level, 200);
  const NodeRowItems nodeRows(rowItems);
  ExistenceSearch existence(nodeRows);
  existence.Reset(level.count);
  const std::vector<uint32_t> allRows = AllRows(200);
  // Out of reach for any set, yet not refused by the supports alone.
  const uint64_t threshold = 8 * 100;
  const std::atomic<bool> stop{true};
  ASSERT_FALSE(BruteForceExists(level, 0, 1, {threshold, 1, 0xFFFFFFFF}));
  EXPECT_TRUE(existence.Exists({&level, allRows, 0, 1, threshold, 1, 0xFFFFFFFF, &stop}));
  // Nor a set, not even the one the question before found.
  const uint32_t words = bitrows::WordsFor(200);
  const std::vector<uint64_t> bits = BitsOf(level, words);
  const std::atomic<bool> noStop{false};
  const auto bitQuery = [&](uint64_t area, const std::atomic<bool>& stopping) {
    return ExistenceSearch::BitQuery{bits.data(), words, {level.supports.data(), level.count}, 0,
                                     1, area, 1, 0xFFFFFFFF, &stopping};
  };
  ASSERT_TRUE(existence.Exists(bitQuery(2, noStop)));
  ASSERT_FALSE(existence.Witness().empty());
  EXPECT_TRUE(existence.Exists(bitQuery(threshold, stop)));
  EXPECT_TRUE(existence.Witness().empty());
}

}  // namespace
