#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "search/NodeRowItems.h"
#include "search/RowItems.h"
#include "search/TileCandidates.h"

namespace {

using RowsOfItems = std::vector<std::vector<uint32_t>>;

const RowsOfItems kRows = {{0, 1, 3, 4}, {1, 2, 4}, {0, 3, 5}, {1, 3, 4, 5}, {2, 5}, {1, 4}};

// Candidates `items`, in that order, each with the rows among `rows` that hold it.
TileCandidates LevelOf(const std::vector<uint32_t>& items, const std::vector<uint32_t>& rows) {
  TileCandidates level;
  level.Reserve(static_cast<uint32_t>(items.size()));
  for (uint32_t item : items) {
    std::vector<uint32_t>& list = level.rowLists[level.count];
    list.clear();
    for (uint32_t r : rows)
      for (uint32_t p : kRows[r])
        if (p == item) list.push_back(r);
    level.items[level.count] = item;
    level.supports[level.count] = static_cast<uint32_t>(list.size());
    ++level.count;
  }
  return level;
}

std::vector<uint32_t> CountsOf(const TileCandidates& level) {
  std::vector<uint32_t> counts(kRows.size(), 0);
  for (uint32_t j = 0; j < level.count; ++j)
    for (uint32_t r : level.Rows(j)) ++counts[r];
  return counts;
}

// One step of a walk: narrow a level, or go back up to a depth.
struct Step {
  const char* name;
  bool narrows;
  uint32_t depth;
  std::vector<uint32_t> items;  // the level's candidates, in its order
  std::vector<uint32_t> rows;   // the level's rows
  // Every row as read after the step: a level's candidate indexes where it narrowed the row.
  RowsOfItems expected;
};

const std::vector<uint32_t> kAllRows = {0, 1, 2, 3, 4, 5};

const Step kWalk[] = {
    {"top level", true, 0, {4, 1, 3}, kAllRows, {{0, 1, 2}, {0, 1}, {2}, {0, 1, 2}, {}, {0, 1}}},
    {"below item 4", true, 1, {1, 3}, {0, 1, 3, 5}, {{0, 1}, {0}, {2}, {0, 1}, {}, {0}}},
    {"below 4 and 1", true, 2, {3}, {0, 3}, {{0}, {0}, {2}, {0}, {}, {0}}},
    {"back at the top", false, 0, {}, {}, {{0, 1, 2}, {0, 1}, {2}, {0, 1, 2}, {}, {0, 1}}},
    {"below item 3", true, 1, {4}, {0, 2, 3}, {{0}, {0, 1}, {}, {0}, {}, {0, 1}}},
    {"a sibling replaces it", true, 1, {1}, {1, 5}, {{0, 1, 2}, {0}, {2}, {0, 1, 2}, {}, {0}}},
    {"below the sibling", true, 2, {2, 4}, {1, 5}, {{0, 1, 2}, {0, 1}, {2}, {0, 1, 2}, {}, {1}}},
    {"back at the top again", false, 0, {}, {}, {{0, 1, 2}, {0, 1}, {2}, {0, 1, 2}, {}, {0, 1}}},
};

TEST(NodeRowItems, ReadsEachRowAsTheDeepestNarrowedLevelLeftIt) {
  TileCandidates top = LevelOf({0, 1, 2, 3, 4, 5}, kAllRows);
  RowItems all;
  all.Build(top, static_cast<uint32_t>(kRows.size()));
  NodeRowItems rows(all);
  rows.Reset(static_cast<uint32_t>(kRows.size()));
  for (uint32_t r = 0; r < kRows.size(); ++r)
    EXPECT_EQ(std::vector<uint32_t>(rows.Row(r).begin(), rows.Row(r).end()), kRows[r]);
  EXPECT_FALSE(rows.NarrowedAt(0));
  for (const Step& step : kWalk) {
    SCOPED_TRACE(step.name);
    if (step.narrows) {
      const TileCandidates level = LevelOf(step.items, step.rows);
      rows.Narrow(step.depth, level, step.rows, CountsOf(level));
    } else {
      rows.Return(step.depth);
    }
    EXPECT_TRUE(rows.NarrowedAt(step.depth));
    for (uint32_t r = 0; r < kRows.size(); ++r) {
      EXPECT_EQ(std::vector<uint32_t>(rows.Row(r).begin(), rows.Row(r).end()), step.expected[r])
          << "row " << r;
      EXPECT_EQ(rows.Length(r), step.expected[r].size()) << "row " << r;
    }
  }
  rows.Reset(static_cast<uint32_t>(kRows.size()));
  EXPECT_FALSE(rows.NarrowedAt(0));
  for (uint32_t r = 0; r < kRows.size(); ++r) EXPECT_EQ(rows.Length(r), kRows[r].size());
}

}  // namespace
