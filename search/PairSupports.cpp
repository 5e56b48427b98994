/*
 * Intersects the bit sets of each two items and writes the count into a square table at both
 * orders of the pair, unless the estimated work is too large.
 */
#include "search/PairSupports.h"

#include <algorithm>

#include "search/BitRows.h"

namespace {

// A table of a few megabytes, built in a few million word steps at most.
constexpr uint64_t kMostPositions = 1024;
constexpr uint64_t kMostWordSteps = uint64_t{1} << 26;

}  // namespace

void PairSupports::Build(const uint64_t* bits, uint32_t words, std::span<const uint32_t> items) {
  // Cleared first, so that the early return below leaves Empty() true.
  table.clear();
  positions = items.empty() ? 0 : *std::max_element(items.begin(), items.end()) + 1;
  const uint64_t pairs = uint64_t{items.size()} * items.size() / 2;
  // With 1000 items, 500,000 pairs pass at 134 words a set, not at 135.
  if (positions == 0 || positions > kMostPositions || pairs * words > kMostWordSteps) return;
  table.assign(static_cast<size_t>(positions) * positions, 0);
  for (uint32_t p = 0; p < items.size(); ++p) {
    const uint64_t* first = bits + static_cast<size_t>(p) * words;
    // Starting at p puts each item's own support on the diagonal.
    for (uint32_t q = p; q < items.size(); ++q) {
      const uint32_t both = bitrows::CountAnd(first, bits + static_cast<size_t>(q) * words, words);
      table[static_cast<size_t>(items[p]) * positions + items[q]] = both;
      table[static_cast<size_t>(items[q]) * positions + items[p]] = both;
    }
  }
}
