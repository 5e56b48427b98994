#include "search/LevelPairs.h"

#include <algorithm>

#include "search/BitRows.h"
#include "search/PairSupports.h"

const uint32_t* LevelPairs::AboveRow(const Level& level, const PairSupports& top,
                                     uint32_t a) const {
  if (aboveIndex.empty()) return nullptr;
  return level.depth == 0 ? top.With(level.items[a]) : With(level.depth - 1, aboveIndex[a]);
}

void LevelPairs::MapAbove(const Level& level) {
  // The top level's pairs are looked up by alphabet position, a deeper one's by its index one
  // level up.
  const uint32_t n = static_cast<uint32_t>(level.supports.size());
  aboveIndex.clear();
  if (level.depth == 0) {
    aboveIndex.assign(level.items, level.items + n);
  } else if (Known(level.depth - 1)) {
    const std::vector<uint32_t>& indexOf = tables[level.depth - 1].indexOf;
    for (uint32_t j = 0; j < n; ++j) aboveIndex.push_back(indexOf[level.items[j]]);
  }
}

void LevelPairs::FillRow(const Level& level, const PairSupports& top, uint32_t a) {
  // A pair's rows lie within both items' rows and within the pair's rows one level up,
  // whose prefix is one item shorter. The top level's pairs are the database's; below, a
  // pair is counted only where it may reach in its first candidate's question (a set of
  // depth + 1 items and at most the n - a - 1 after it), and elsewhere its bound stays.
  Table& table = tables[level.depth];
  const uint32_t n = table.count;
  uint32_t* const square = table.supports.data();
  const uint32_t* const supports = level.supports.data();
  const uint32_t* const index = aboveIndex.data();
  uint32_t* const row = square + static_cast<size_t>(a) * n;
  const uint32_t* const above = AboveRow(level, top, a);
  const uint64_t longest = std::min<uint64_t>(level.maxLength, uint64_t{level.depth} + n - a);
  const uint64_t need = level.depth == 0 ? ~uint64_t{0}
                                         : level.threshold / longest +
                                               (level.threshold % longest != 0);
  row[a] = supports[a];
  uint32_t m = 0;
  for (uint32_t b = a + 1; b < n; ++b) {
    uint32_t bound = std::min(supports[a], supports[b]);
    if (above != nullptr) bound = std::min(bound, above[index[b]]);
    row[b] = bound;
    toCount[m] = b;
    m += bound >= need;
  }
  if (m != 0) {
    bitrows::CountAndEach(level.bits + static_cast<size_t>(a) * level.words, level.bits,
                          level.words, toCount.data(), m, ~uint64_t{0}, counted.data());
    for (uint32_t k = 0; k < m; ++k) row[toCount[k]] = counted[k];
  }
  for (uint32_t b = a + 1; b < n; ++b) square[static_cast<size_t>(b) * n + a] = row[b];
}

void LevelPairs::Build(const Level& level, const PairSupports& top) {
  if (tables.size() <= level.depth) tables.resize(level.depth + 1);
  MapAbove(level);
  Table& table = tables[level.depth];
  const uint32_t n = static_cast<uint32_t>(level.supports.size());
  table.count = n;
  table.threshold = level.threshold;
  table.maxLength = level.maxLength;
  table.supports.resize(static_cast<size_t>(n) * n);
  uint32_t highest = 0;
  for (uint32_t j = 0; j < n; ++j) highest = std::max(highest, level.items[j]);
  if (table.indexOf.size() <= highest) table.indexOf.resize(highest + 1);
  for (uint32_t j = 0; j < n; ++j) table.indexOf[level.items[j]] = j;
  toCount.resize(n);
  counted.resize(n);
  for (uint32_t a = 0; a < n; ++a) FillRow(level, top, a);
  table.known = true;
}
