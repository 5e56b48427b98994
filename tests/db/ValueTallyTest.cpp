#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "db/ValueTally.h"

namespace {

struct Row {
  std::vector<uint32_t> items;
  uint32_t binSize = 1;
};

// Rows of a seeded random kind: ascending, shuffled, or with an item listed twice, so that
// every way of counting a row is taken and each meets values the others counted.
std::vector<Row> RandomRows(std::mt19937& random, uint32_t largestValue, bool binned) {
  std::vector<Row> rows(random() % 12);
  for (Row& row : rows) {
    std::set<uint32_t> distinct;
    const uint32_t length = random() % std::min(6u, largestValue + 1);
    while (distinct.size() < length) distinct.insert(random() % (largestValue + 1));
    row.items.assign(distinct.begin(), distinct.end());
    const uint32_t kind = random() % 3;
    if (kind >= 1) std::shuffle(row.items.begin(), row.items.end(), random);
    if (kind == 2 && !row.items.empty())
      row.items.push_back(row.items[random() % row.items.size()]);
    if (binned) row.binSize = 1 + random() % 5;
  }
  return rows;
}

// The tally against counting each row's distinct items, for tables that start small and
// grow, and for values beyond the limit, where it gives up.
TEST(ValueTally, CountsEachRowsDistinctItemsWhateverTheirOrder) {
  std::mt19937 random(21);
  int kept = 0, givenUp = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const bool binned = trial % 2 == 0;
    const uint32_t limit = 4 + random() % 30;
    const uint32_t largestValue = 2 + random() % (limit + 4);
    const std::vector<Row> rows = RandomRows(random, largestValue, binned);
    ValueTally tally(random() % 4, limit, binned);
    std::vector<uint32_t> rowsOf(largestValue + 1, 0), supportOf(largestValue + 1, 0);
    bool repeated = false;
    for (uint32_t r = 0; r < rows.size(); ++r) {
      const std::vector<uint32_t>& items = rows[r].items;
      tally.AddRow(items.data(), items.data() + items.size(), r, rows[r].binSize);
      const std::set<uint32_t> distinct(items.begin(), items.end());
      repeated = repeated || distinct.size() < items.size();
      for (uint32_t value : distinct) {
        ++rowsOf[value];
        supportOf[value] += rows[r].binSize;
      }
    }
    uint32_t largestSeen = 0;
    for (uint32_t v = 0; v <= largestValue; ++v)
      if (rowsOf[v] > 0) largestSeen = v;
    SCOPED_TRACE("trial " + std::to_string(trial));
    const bool beyondLimit = largestSeen >= limit;
    ASSERT_EQ(tally.Kept(), !beyondLimit);
    if (beyondLimit) {
      ++givenUp;
      continue;
    }
    ++kept;
    EXPECT_EQ(tally.Repeated(), repeated);
    if (rowsOf[largestSeen] > 0) {
      ASSERT_LT(largestSeen, tally.Size());
    }
    for (uint32_t v = 0; v < tally.Size(); ++v) {
      const uint32_t expectedRows = v <= largestValue ? rowsOf[v] : 0;
      const uint32_t expectedSupport = v <= largestValue ? supportOf[v] : 0;
      EXPECT_EQ(tally.RowsOf(v), expectedRows) << "value " << v;
      EXPECT_EQ(tally.SupportOf(v), expectedSupport) << "value " << v;
    }
  }
  // Both outcomes are common, or the table above tests less than it seems.
  EXPECT_GT(kept, 100);
  EXPECT_GT(givenUp, 50);
}

}  // namespace
