/*
 * Creates the per-value tables that AddRow indexes directly, and enlarges or drops them when a
 * value falls outside.
 */
#include "db/ValueTally.h"

#include <algorithm>

namespace {
constexpr uint32_t kNoRow = 0xFFFFFFFF;
}

ValueTally::ValueTally(size_t size, size_t limit, bool binned)
    : lastRow(size, kNoRow),
      rows(size, 0),
      supports(binned ? size : 0, 0),
      limit(std::max(size, limit)),
      binned(binned),
      kept(true) {}

bool ValueTally::Grow(uint32_t value) {
  if (value >= limit) {
    kept = false;
    lastRow = {};
    rows = {};
    supports = {};
    return false;
  }
  // Doubling keeps regrowth rare: with 100 entries, value 100 gives 200 and value 500 gives 501,
  // capped at limit.
  const size_t size = std::min(limit, std::max<size_t>(size_t{value} + 1, 2 * lastRow.size()));
  lastRow.resize(size, kNoRow);
  rows.resize(size, 0);
  if (binned) supports.resize(size, 0);
  return true;
}
