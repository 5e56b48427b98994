#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

#include "search/BitRows.h"
#include "search/ExistenceSearch.h"
#include "search/NodeRowItems.h"
#include "search/PairSupports.h"
#include "search/RowItems.h"
#include "search/TileCandidates.h"

namespace {

// A level of `numItems` candidates, candidate p being item p with random rows; the first
// `plantedRows` rows also hold every candidate of the later half, a set only a deep search
// finds.
TileCandidates RandomLevel(std::mt19937& random, uint32_t numRows, uint32_t numItems,
                           double density, uint32_t plantedRows = 0) {
  std::bernoulli_distribution has(density);
  TileCandidates level;
  level.Reserve(numItems);
  level.count = numItems;
  for (uint32_t p = 0; p < numItems; ++p) {
    level.items[p] = p;
    level.rowLists[p].clear();
    for (uint32_t r = 0; r < numRows; ++r)
      if (has(random) || (r < plantedRows && 2 * p >= numItems)) level.rowLists[p].push_back(r);
    level.supports[p] = static_cast<uint32_t>(level.rowLists[p].size());
  }
  return level;
}

struct Limits {
  uint64_t threshold;
  uint32_t minLength;
  uint32_t maxLength;
};

// Every set of candidate idx and later candidates, by enumeration.
bool BruteForceExists(const TileCandidates& level, uint32_t idx, uint32_t length,
                      const Limits& l) {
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
    const uint64_t extended = uint64_t{length} + size;
    if (extended >= l.minLength && extended <= l.maxLength && rows.size() * extended >= l.threshold)
      return true;
  }
  return false;
}

std::vector<uint64_t> BitsOf(const TileCandidates& level, uint32_t words) {
  std::vector<uint64_t> bits(size_t{level.count} * words, 0);
  for (uint32_t p = 0; p < level.count; ++p)
    for (uint32_t r : level.Rows(p)) bits[size_t{p} * words + r / 64] |= uint64_t{1} << (r % 64);
  return bits;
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
      std::vector<uint32_t> allRows(shape.numRows);
      for (uint32_t r = 0; r < shape.numRows; ++r) allRows[r] = r;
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
          }
        }
      }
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
  std::vector<uint32_t> allRows(200);
  for (uint32_t r = 0; r < 200; ++r) allRows[r] = r;
  // Out of reach for any set, yet not refused by the supports alone.
  const uint64_t threshold = 8 * 100;
  const std::atomic<bool> stop{true};
  ASSERT_FALSE(BruteForceExists(level, 0, 1, {threshold, 1, 0xFFFFFFFF}));
  EXPECT_TRUE(existence.Exists({&level, allRows, 0, 1, threshold, 1, 0xFFFFFFFF, &stop}));
}

}  // namespace
