#include "search/ExistenceSearch.h"

#include <algorithm>
#include <functional>

#include "search/BitRows.h"
#include "search/TileCandidates.h"

namespace {

bool LengthRecorded(uint32_t length, uint32_t minLength, uint32_t maxLength) {
  return length >= minLength && length <= maxLength;
}

}  // namespace

bool ExistenceSearch::Exists(const Query& query) {
  threshold = query.threshold;
  minLength = query.minLength;
  maxLength = query.maxLength;
  const TileCandidates& candidates = *query.candidates;
  if (candidates.count == 0 || query.prefixLength >= maxLength) return false;
  // The most frequent candidate alone often answers.
  const uint32_t oneMore = query.prefixLength + 1;
  if (LengthRecorded(oneMore, minLength, maxLength) &&
      static_cast<uint64_t>(candidates.supports[0]) * oneMore >= threshold)
    return true;
  LoadBits(query);
  // One level per candidate taken at most, and one for the rows they leave.
  if (levels.size() < candidates.count + 1) levels.resize(candidates.count + 1);
  Level& root = levels[0];
  root.bits.assign(words, ~uint64_t{0});
  return Search(0, rootItems, query.prefixLength);
}

void ExistenceSearch::LoadBits(const Query& query) {
  const TileCandidates& candidates = *query.candidates;
  const uint32_t numPrefixRows = static_cast<uint32_t>(query.prefixRows.size());
  words = bitrows::WordsFor(numPrefixRows);
  const uint32_t highestRow = query.prefixRows.empty() ? 0 : query.prefixRows.back();
  if (localRow.size() <= highestRow) localRow.resize(highestRow + 1);
  for (uint32_t i = 0; i < numPrefixRows; ++i) localRow[query.prefixRows[i]] = i;
  itemBits.assign(static_cast<size_t>(candidates.count) * words, 0);
  rootItems.resize(candidates.count);
  for (uint32_t k = 0; k < candidates.count; ++k) {
    // Rarest first: the candidates come sorted by descending support.
    const uint32_t source = candidates.count - 1 - k;
    rootItems[k] = k;
    uint64_t* bits = &itemBits[static_cast<size_t>(k) * words];
    for (uint32_t r : candidates.Rows(source)) {
      const uint32_t local = localRow[r];
      bits[local / 64] |= uint64_t{1} << (local % 64);
    }
  }
}

bool ExistenceSearch::Search(uint32_t depth, std::span<const uint32_t> items, uint32_t length) {
  Level& level = levels[depth];
  level.items.clear();
  level.counts.clear();
  for (uint32_t item : items) {
    const uint32_t count =
        bitrows::CountAnd(level.bits.data(), &itemBits[static_cast<size_t>(item) * words], words);
    if (count == 0) continue;
    level.items.push_back(item);
    level.counts.push_back(count);
  }
  const Reach reach = CountsReach(level, length);
  if (reach != Reach::Maybe) return reach == Reach::Tile;
  const uint32_t n = static_cast<uint32_t>(level.items.size());
  Level& next = levels[depth + 1];
  next.bits.resize(words);
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Below item i only the candidates after it: at most length + 1 + (n - i - 1) items.
    const uint32_t longest = std::min(maxLength, length + n - i);
    if (longest < minLength || static_cast<uint64_t>(level.counts[i]) * longest < threshold)
      continue;
    bitrows::AndCount(level.bits.data(), &itemBits[static_cast<size_t>(level.items[i]) * words],
                      next.bits.data(), words);
    if (Search(depth + 1, {level.items.data() + i + 1, n - i - 1}, length + 1)) return true;
  }
  return false;
}

ExistenceSearch::Reach ExistenceSearch::CountsReach(Level& level, uint32_t length) const {
  // A set of k more items has at most the k-th largest count as its support; for k = 1 the
  // bound is a tile itself.
  level.sorted = level.counts;
  std::sort(level.sorted.begin(), level.sorted.end(), std::greater<>());
  for (uint32_t k = 1; k <= level.sorted.size(); ++k) {
    const uint32_t extended = length + k;
    if (extended > maxLength) break;
    if (extended >= minLength && static_cast<uint64_t>(level.sorted[k - 1]) * extended >= threshold)
      return k == 1 ? Reach::Tile : Reach::Maybe;
  }
  return Reach::None;
}
