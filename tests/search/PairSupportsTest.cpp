/*
 * Checks the table of pair supports against a plain count: random rows are kept both as booleans
 * and as packed bits, Build reads the bits, and each lookup must equal the number of rows whose
 * booleans hold both items. A second case expects no table when an item's position is large.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "search/BitRows.h"
#include "search/PairSupports.h"

namespace {

TEST(PairSupports, HoldsEveryPairsSupportByAlphabetPosition) {
  // Positions out of order and with gaps, as a pruned top level holds them.
  const std::vector<uint32_t> items = {5, 0, 9, 2};
  const uint32_t numRows = 130;  // three words, the last one partial
  const uint32_t words = bitrows::WordsFor(numRows);
  std::mt19937 random(7);
  std::bernoulli_distribution has(0.5);
  std::vector<std::vector<bool>> holds(items.size(), std::vector<bool>(numRows));
  std::vector<uint64_t> bits(items.size() * words, 0);
  for (size_t p = 0; p < items.size(); ++p)
    for (uint32_t r = 0; r < numRows; ++r)
      if ((holds[p][r] = has(random))) bits[p * words + r / 64] |= uint64_t{1} << (r % 64);
  PairSupports pairs;
  pairs.Build(bits.data(), words, items);
  ASSERT_FALSE(pairs.Empty());
  for (size_t p = 0; p < items.size(); ++p)
    for (size_t q = 0; q < items.size(); ++q) {
      uint32_t both = 0;
      for (uint32_t r = 0; r < numRows; ++r) both += holds[p][r] && holds[q][r];
      // Lookups go by alphabet position, such as 9, not by index in items; with p == q an item
      // must give its own support.
      EXPECT_EQ(pairs.With(items[p])[items[q]], both) << items[p] << " with " << items[q];
    }
}

TEST(PairSupports, StaysEmptyWhereTheTableWouldBeTooLarge) {
  const std::vector<uint32_t> items = {0, 5000};
  const std::vector<uint64_t> bits(items.size(), ~uint64_t{0});
  PairSupports pairs;
  pairs.Build(bits.data(), 1, items);
  EXPECT_TRUE(pairs.Empty());
}

}  // namespace
