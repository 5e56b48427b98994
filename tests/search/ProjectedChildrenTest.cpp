#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "search/NodeRowItems.h"
#include "search/ProjectedChildren.h"
#include "search/RowItems.h"
#include "search/TileCandidates.h"

namespace {

constexpr uint32_t kRows = 60;
constexpr uint32_t kCandidates = 24;

// A top level of seeded random rows; every fourth row is long, so that rows hold many
// candidates after any one of them.
TileCandidates RandomLevel(uint32_t seed) {
  std::mt19937 random(seed);
  TileCandidates level;
  level.Reserve(kCandidates);
  for (uint32_t j = 0; j < kCandidates; ++j) {
    std::vector<uint32_t> rows;
    for (uint32_t r = 0; r < kRows; ++r)
      if (std::bernoulli_distribution(r % 4 == 0 ? 0.7 : 0.15)(random)) rows.push_back(r);
    if (rows.empty()) rows.push_back(j);
    level.rowLists[j].assign(rows.begin(), rows.end());
    level.items[j] = j;
    level.supports[j] = static_cast<uint32_t>(rows.size());
  }
  level.count = kCandidates;
  return level;
}

std::vector<uint32_t> Shared(const TileCandidates& level, uint32_t a, uint32_t b) {
  std::vector<uint32_t> rows;
  std::ranges::set_intersection(level.Rows(a), level.Rows(b), std::back_inserter(rows));
  return rows;
}

struct Child {
  uint32_t item;
  std::vector<uint32_t> rows;
  bool operator==(const Child&) const = default;
};

std::vector<Child> ChildrenOf(const TileCandidates& children) {
  std::vector<Child> result;
  for (uint32_t c = 0; c < children.count; ++c) {
    const std::span<const uint32_t> rows = children.Rows(c);
    result.push_back({children.items[c], {rows.begin(), rows.end()}});
  }
  return result;
}

// The children are built from the rows, or from the counts an existence search kept of the
// same rows: either way candidate idx's non-empty intersections with each later one, in
// order, and every child row counted once per child that holds it.
TEST(ProjectedChildren, BuildsTheIntersectionsWhetherItCountsOrIsGivenTheCounts) {
  for (const bool countsGiven : {false, true}) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      const TileCandidates level = RandomLevel(seed);
      std::vector<uint32_t> rowCounts(kRows, 0);
      for (uint32_t j = 0; j < level.count; ++j)
        for (uint32_t r : level.Rows(j)) ++rowCounts[r];
      const RowItems wholeRows;
      NodeRowItems rows(wholeRows);
      rows.Reset(kRows);
      std::vector<uint32_t> allRows(kRows);
      std::iota(allRows.begin(), allRows.end(), 0u);
      rows.Narrow(0, level, allRows, rowCounts);
      ProjectedChildren projected(rows);
      projected.Load(kCandidates);
      TileCandidates children;
      for (uint32_t idx = 0; idx + 1 < level.count; ++idx) {
        std::vector<Child> expected;
        std::vector<uint32_t> expectedCounts(kRows, 0);
        // Per rank, the last candidate first.
        std::vector<uint32_t> sharedByRank(level.count - idx - 1);
        for (uint32_t j = idx + 1; j < level.count; ++j) {
          const std::vector<uint32_t> shared = Shared(level, idx, j);
          sharedByRank[level.count - 1 - j] = static_cast<uint32_t>(shared.size());
          for (uint32_t r : shared) ++expectedCounts[r];
          if (!shared.empty()) expected.push_back({j, shared});
        }
        std::vector<uint32_t> counts(kRows, 0);
        projected.Changing(children);
        projected.Build(
            level, idx, 0, children, counts,
            countsGiven ? std::span<const uint32_t>(sharedByRank) : std::span<const uint32_t>());
        const std::string where = std::string(countsGiven ? "given" : "counted") + ", seed " +
                                  std::to_string(seed) + ", idx " + std::to_string(idx);
        EXPECT_EQ(ChildrenOf(children), expected) << where;
        EXPECT_EQ(counts, expectedCounts) << where;
      }
    }
  }
}

}  // namespace
