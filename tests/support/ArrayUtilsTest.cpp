/*
 * Tests the sorts in ArrayUtils: a descending merge sort, called directly or through a MergeSorter
 * whose scratch is sized once and reused, and an ascending quick sort with or without a carry
 * array. The merge sort tests fill the carry with input positions, so the sorted carry shows where
 * each value came from and fixes the order of ties. The quick sort tests derive each carry from
 * its value instead, so they check the pairing and leave the order of ties open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "support/ArrayUtils.h"

namespace {

// After a sort, carry[i] is the input position of values[i].
struct Sorted {
  std::vector<uint32_t> values;
  std::vector<uint32_t> carry;
};

// Sorts a copy, carrying each entry's input position.
Sorted SortDesc(std::vector<uint32_t> values) {
  std::vector<uint32_t> carry(values.size());
  std::iota(carry.begin(), carry.end(), 0u);
  ArrayUtils::MSortDesc(values.data(), (uint32_t)values.size(), carry.data());
  return {values, carry};
}

// The same with a caller's sorter.
Sorted SortDescWith(ArrayUtils::MergeSorter& sorter, std::vector<uint32_t> values) {
  std::vector<uint32_t> carry(values.size());
  std::iota(carry.begin(), carry.end(), 0u);
  // The vector was taken by value, so sorting in place here leaves the caller's input intact for
  // later comparison.
  sorter.SortDesc(values.data(), (uint32_t)values.size(), carry.data());
  return {values, carry};
}

struct TieCase {
  const char* name;
  std::vector<uint32_t> input;
  std::vector<uint32_t> values;
  std::vector<uint32_t> carry;
};

// In {5, 7, 5} the 7 comes from position 1 and the fives from 0 and 2; the later five goes first,
// which gives the carry {1, 2, 0}.
TEST(MergeSortTest, OrdersDescendingWithTiesReversed) {
  const std::vector<TieCase> cases = {
      {"single value", {42}, {42}, {0}},
      {"equal pair split by a larger value", {5, 7, 5}, {7, 5, 5}, {1, 2, 0}},
      {"all equal", {3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}, {4, 3, 2, 1, 0}},
      {"already descending", {9, 4, 1}, {9, 4, 1}, {0, 1, 2}},
      {"ascending", {1, 2, 3, 4}, {4, 3, 2, 1}, {3, 2, 1, 0}},
      {"ties in both runs", {2, 1, 2, 1, 2, 1}, {2, 2, 2, 1, 1, 1}, {4, 2, 0, 5, 3, 1}},
      {"extreme values", {0, 4294967295u, 0, 4294967295u},
       {4294967295u, 4294967295u, 0, 0}, {3, 1, 2, 0}},
  };
  for (const TieCase& c : cases) {
    const Sorted s = SortDesc(c.input);
    EXPECT_EQ(s.values, c.values) << c.name;
    EXPECT_EQ(s.carry, c.carry) << c.name;
  }
}

TEST(MergeSortTest, LargeInputMatchesReverseStableOrder) {
  // Descending by value, and among equal values the later input position first.
  std::vector<uint32_t> input(1001);
  // Just 37 distinct values fill 1001 entries, so each value occurs at least 27 times and the tie
  // order is tested heavily.
  for (size_t i = 0; i < input.size(); i++) input[i] = (uint32_t)((i * 7919) % 37);
  std::vector<uint32_t> expected(input.size());
  std::iota(expected.begin(), expected.end(), 0u);
  // Breaking ties by position means no two indexes compare equal, so std::sort, which is not
  // stable, has just one possible result.
  std::sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
    return input[a] > input[b] || (input[a] == input[b] && a > b);
  });
  const Sorted s = SortDesc(input);
  EXPECT_EQ(s.carry, expected);
  for (size_t i = 0; i < input.size(); i++) EXPECT_EQ(s.values[i], input[s.carry[i]]);
}

TEST(MergeSortTest, EmptySortTouchesNothing) {
  uint32_t value = 7;
  uint32_t carry = 9;
  ArrayUtils::MSortDesc(&value, 0, &carry);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(carry, 9u);
}

TEST(MergeSortTest, SorterServesUpToItsCapacity) {
  // Scratch holds (n + 1) / 2 entries: a sorter for 10 also fits 9 but not 11.
  ArrayUtils::MergeSorter sorter(10);
  EXPECT_EQ(SortDescWith(sorter, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).values,
            (std::vector<uint32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // The second sort reuses scratch already used for ten values, so leftovers from that run must
  // not show in the result.
  EXPECT_EQ(SortDescWith(sorter, {5, 7, 5, 1, 1, 1, 2, 3, 4}).carry,
            (std::vector<uint32_t>{1, 2, 0, 8, 7, 6, 5, 4, 3}));
  try {
    // Eleven values need (11 + 1) / 2 = 6 scratch entries, while capacity 10 gives 5.
    SortDescWith(sorter, std::vector<uint32_t>(11, 1));
    FAIL() << "sorting 11 values with scratch for 10 did not throw";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "ArrayUtils::MergeSorter - We need a bigger boat!");
  }
  ArrayUtils::MergeSorter none;
  // Two values already need one scratch entry, which a default-constructed sorter lacks; an empty
  // input needs none and must pass.
  EXPECT_THROW(SortDescWith(none, {2, 1}), std::string);
  EXPECT_EQ(SortDescWith(none, {}).values, std::vector<uint32_t>{});
}

TEST(MergeSortTest, SortersOnSeveralThreadsDoNotShareScratch) {
  // Each thread sorts its own input many times; shared scratch would mix the runs.
  constexpr uint32_t numThreads = 4;
  constexpr uint32_t n = 2000;
  std::vector<Sorted> expected(numThreads);
  std::vector<std::vector<uint32_t>> inputs(numThreads, std::vector<uint32_t>(n));
  for (uint32_t t = 0; t < numThreads; t++) {
    // Multiplier and modulus both depend on t, so the threads sort different data and a mixed-up
    // run shows as a mismatch.
    for (uint32_t i = 0; i < n; i++) inputs[t][i] = (i * (7919 + 2 * t)) % (50 + t);
    expected[t] = SortDesc(inputs[t]);
  }
  std::vector<uint32_t> mismatches(numThreads, 0);
  {
    // The jthread destructor joins, so leaving this block waits for the workers before mismatches
    // is read. Each worker writes just its own slot, so no lock is needed.
    std::vector<std::jthread> threads;
    for (uint32_t t = 0; t < numThreads; t++)
      threads.emplace_back([&, t] {
        ArrayUtils::MergeSorter sorter(n);
        for (int round = 0; round < 50; round++) {
          const Sorted s = SortDescWith(sorter, inputs[t]);
          if (s.values != expected[t].values || s.carry != expected[t].carry) mismatches[t]++;
        }
      });
  }
  EXPECT_EQ(mismatches, std::vector<uint32_t>(numThreads, 0));
}

TEST(QuickSortTest, SortsAscendingAndCarriesPairs) {
  const std::vector<std::vector<uint32_t>> inputs = {
      {},
      {1},
      {2, 1},
      {3, 3, 3, 3},
      {5, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5},
      {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
      {0, 4294967295u, 7, 4294967295u, 0},
  };
  for (const auto& input : inputs) {
    std::vector<uint32_t> values = input;
    std::vector<uint32_t> expected = input;
    std::sort(expected.begin(), expected.end());
    // Both bounds are inclusive and signed: an empty input passes 0 and -1, which must be accepted
    // as nothing to sort.
    ArrayUtils::QSortAsc(values.data(), 0, (int32_t)values.size() - 1);
    EXPECT_EQ(values, expected);

    values = input;
    std::vector<uint32_t> carry(input.size());
    // XOR with a constant maps different values to different carries, so a carry that strays to
    // another value is caught, while equal values may swap freely.
    for (size_t i = 0; i < input.size(); i++) carry[i] = input[i] ^ 0xABCDu;
    ArrayUtils::QSortAscWithCarry(values.data(), 0, (int32_t)values.size() - 1, carry.data());
    EXPECT_EQ(values, expected);
    for (size_t i = 0; i < values.size(); i++) EXPECT_EQ(carry[i], values[i] ^ 0xABCDu);
  }
}

TEST(QuickSortTest, SortsOnlyTheGivenRange) {
  std::vector<uint32_t> values = {9, 5, 3, 8, 1, 0};
  // Indexes 1 to 4 hold 5, 3, 8, 1 and become 1, 3, 5, 8; the 9 and the 0 outside the range must
  // stay.
  ArrayUtils::QSortAsc(values.data(), 1, 4);
  EXPECT_EQ(values, (std::vector<uint32_t>{9, 1, 3, 5, 8, 0}));
}

TEST(QuickSortTest, EveryCarryStaysWithItsValueAcrossSizes) {
  // Each carry is a function of its value, so it must end up beside it.
  for (uint32_t n = 1; n < 64; n++) {
    std::vector<uint32_t> values(n), carry(n);
    // Values are distinct unless n is a multiple of 17: for n = 17 they are all 1, and for n = 34
    // just 1 and 52 occur, so ties are covered too.
    for (uint32_t i = 0; i < n; i++) values[i] = (i * 17 + n) % n * 3 + 1;
    for (uint32_t i = 0; i < n; i++) carry[i] = values[i] * 2;
    ArrayUtils::QSortAscWithCarry(values.data(), 0, (int32_t)n - 1, carry.data());
    ASSERT_TRUE(std::is_sorted(values.begin(), values.end())) << n;
    for (uint32_t i = 0; i < n; i++) ASSERT_EQ(carry[i], values[i] * 2) << n;
  }
}

}  // namespace
