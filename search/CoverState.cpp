/*
 * Keeps for each database row the codes already covered and the number of cells still uncovered.
 * NewCells weighs a tile against that state without changing it, and Cover merges the tile in and
 * lowers the counts. Both sort the tile's codes first, because they are compared with each row's
 * ascending list in one pass.
 */
#include "search/CoverState.h"

#include <algorithm>
#include <iterator>

#include "db/Database.h"
#include "db/RowCodes.h"

CoverState::CoverState(const Database& database) {
  coveredCodes.resize(database.GetNumRows());
  uncovered.resize(database.GetNumRows());
  VisitRowCodes(database, [&](uint32_t r, std::span<const uint32_t> row) {
    uncovered[r] = static_cast<uint32_t>(row.size());
  });
}

void CoverState::SortedItems(std::span<const uint32_t> items) {
  sorted.assign(items.begin(), items.end());
  std::sort(sorted.begin(), sorted.end());
}

uint64_t CoverState::NewCells(std::span<const uint32_t> items, std::span<const uint32_t> rows,
                              uint64_t beat) {
  SortedItems(items);
  uint64_t cells = 0;
  // What the tile covers at most: every cell of the rows not yet looked at counted new.
  uint64_t most = static_cast<uint64_t>(rows.size()) * sorted.size();
  for (uint32_t r : rows) {
    // With 4 rows, 3 items and `beat` 10, `most` starts at 12; two shared cells bring it to 10,
    // and the remaining rows are skipped.
    if (most <= beat) return most;
    const std::vector<uint32_t>& done = coveredCodes[r];
    uint64_t shared = 0;
    auto a = done.begin();
    auto b = sorted.begin();
    while (a != done.end() && b != sorted.end()) {
      shared += *a == *b;
      const uint32_t x = *a;
      const uint32_t y = *b;
      // Equal codes advance both sides, otherwise only the smaller one moves on.
      a += x <= y;
      b += y <= x;
    }
    cells += sorted.size() - shared;
    most -= shared;
  }
  return cells;
}

uint64_t CoverState::Cover(std::span<const uint32_t> items, std::span<const uint32_t> rows) {
  SortedItems(items);
  uint64_t cells = 0;
  for (uint32_t r : rows) {
    std::vector<uint32_t>& done = coveredCodes[r];
    merged.clear();
    std::set_union(done.begin(), done.end(), sorted.begin(), sorted.end(),
                   std::back_inserter(merged));
    // The union keeps a code held by both lists once, so its growth is the number of new cells.
    const uint32_t added = static_cast<uint32_t>(merged.size() - done.size());
    uncovered[r] -= added;
    cells += added;
    done.swap(merged);
  }
  return cells;
}

uint64_t CoverState::UncoveredIn(std::span<const uint32_t> rows) const {
  uint64_t cells = 0;
  for (uint32_t r : rows) cells += uncovered[r];
  return cells;
}
