#include <gtest/gtest.h>

#include <algorithm>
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
    auto& list = level.rowLists[level.count];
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
    {"top again", true, 0, {1}, {1, 5}, {{0, 1, 3, 4}, {0}, {0, 3, 5}, {1, 3, 4, 5}, {2, 5}, {0}}},
};

// Per row of each candidate of the level at `depth`, the level's later candidates the row
// holds, as its narrowed row (`expected`) lists them.
void ExpectFollowers(const NodeRowItems& rows, uint32_t depth, const TileCandidates& level,
                     const RowsOfItems& expected) {
  for (uint32_t j = 0; j < level.count; ++j) {
    std::vector<uint32_t> followers;
    for (uint32_t r : level.Rows(j))
      followers.push_back(static_cast<uint32_t>(
          std::count_if(expected[r].begin(), expected[r].end(), [&](uint32_t k) { return k > j; })));
    const std::span<const uint32_t> got = rows.Followers(depth, j);
    EXPECT_EQ(std::vector<uint32_t>(got.begin(), got.end()), followers) << "candidate " << j;
  }
}

TEST(NodeRowItems, ReadsEachRowAsTheDeepestNarrowedLevelLeftIt) {
  TileCandidates top = LevelOf({0, 1, 2, 3, 4, 5}, kAllRows);
  RowItems all;
  all.Build(top, static_cast<uint32_t>(kRows.size()));
  NodeRowItems rows(all);
  rows.Reset(static_cast<uint32_t>(kRows.size()));
  for (uint32_t r = 0; r < kRows.size(); ++r)
    EXPECT_EQ(std::vector<uint32_t>(rows.Row(r).begin(), rows.Row(r).end()), kRows[r]);
  EXPECT_FALSE(rows.NarrowedAt(0));
  std::vector<TileCandidates> levels(3);  // the walk's level at each depth
  for (const Step& step : kWalk) {
    SCOPED_TRACE(step.name);
    if (step.narrows) {
      levels[step.depth] = LevelOf(step.items, step.rows);
      rows.Narrow(step.depth, levels[step.depth], step.rows, CountsOf(levels[step.depth]));
    } else {
      rows.Return(step.depth);
    }
    EXPECT_TRUE(rows.NarrowedAt(step.depth));
    for (uint32_t r = 0; r < kRows.size(); ++r) {
      EXPECT_EQ(std::vector<uint32_t>(rows.Row(r).begin(), rows.Row(r).end()), step.expected[r])
          << "row " << r;
      EXPECT_EQ(rows.Length(r), step.expected[r].size()) << "row " << r;
    }
    ExpectFollowers(rows, step.depth, levels[step.depth], step.expected);
  }
  rows.Reset(static_cast<uint32_t>(kRows.size()));
  EXPECT_FALSE(rows.NarrowedAt(0));
  for (uint32_t r = 0; r < kRows.size(); ++r) EXPECT_EQ(rows.Length(r), kRows[r].size());
}

void ExpectRows(const NodeRowItems& rows, const RowsOfItems& expected) {
  for (uint32_t r = 0; r < kRows.size(); ++r) {
    EXPECT_EQ(std::vector<uint32_t>(rows.Row(r).begin(), rows.Row(r).end()), expected[r])
        << "row " << r;
    EXPECT_EQ(rows.Length(r), expected[r].size()) << "row " << r;
  }
}

// A worker shares the planner's top level without pruning it: it reads the planner's
// narrowed rows wherever it has narrowed none of its own, and its own deeper levels leave
// the planner's as they were.
TEST(NodeRowItems, AWorkerReadsThePlannersTopLevelWhereItNarrowedNone) {
  TileCandidates top = LevelOf({0, 1, 2, 3, 4, 5}, kAllRows);
  RowItems all;
  all.Build(top, static_cast<uint32_t>(kRows.size()));
  const Step& planned = kWalk[0];
  const TileCandidates plannedLevel = LevelOf(planned.items, planned.rows);
  NodeRowItems planner(all);
  planner.Reset(static_cast<uint32_t>(kRows.size()));
  planner.Narrow(0, plannedLevel, planned.rows, CountsOf(plannedLevel));
  NodeRowItems worker(all);
  worker.Reset(static_cast<uint32_t>(kRows.size()));
  worker.ReadBelow(planner);
  {
    SCOPED_TRACE("attached");
    EXPECT_TRUE(worker.NarrowedAt(0));
    ExpectRows(worker, planned.expected);
    ExpectFollowers(worker, 0, plannedLevel, planned.expected);
  }
  {
    // Rows 2 and 4 are not among the level's: they still read the planner's.
    SCOPED_TRACE(kWalk[1].name);
    const TileCandidates level = LevelOf(kWalk[1].items, kWalk[1].rows);
    worker.Narrow(1, level, kWalk[1].rows, CountsOf(level));
    EXPECT_TRUE(worker.NarrowedAt(1));
    ExpectRows(worker, kWalk[1].expected);
    ExpectRows(planner, planned.expected);
  }
  {
    SCOPED_TRACE("back at the top");
    worker.Return(0);
    EXPECT_TRUE(worker.NarrowedAt(0));
    ExpectRows(worker, planned.expected);
    ExpectFollowers(worker, 0, plannedLevel, planned.expected);
  }
  {
    SCOPED_TRACE("reset");
    worker.Reset(static_cast<uint32_t>(kRows.size()));
    EXPECT_FALSE(worker.NarrowedAt(0));
    ExpectRows(worker, kRows);
  }
}

}  // namespace
