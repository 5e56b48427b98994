/*
 * Judges a tile by collecting the items besides its own that all of its rows hold, then asking
 * whether one of them is out of the search's reach. Build makes the tables once and Share lets
 * other instances read them, while marks, lists and stack belong to each instance. A judgement
 * marks the tile's items, fills `common`, and ends in Decide, which also undoes the marks.
 */
#include "search/ClosureCheck.h"

#include <algorithm>
#include <bit>

#include "search/BitRows.h"
#include "search/TileCandidates.h"

void ClosureCheck::Build(const TileCandidates& top, uint32_t numRows, bool bitSets) {
  auto built = std::make_shared<Shared>();
  built->rowItems.Build(top, numRows);
  built->numItems = top.count;
  if (bitSets) {
    built->words = bitrows::WordsFor(numRows);
    built->itemBits.assign(static_cast<size_t>(top.count) * built->words, 0);
    for (uint32_t p = 0; p < top.count; ++p) {
      uint64_t* bits = &built->itemBits[static_cast<size_t>(p) * built->words];
      for (uint32_t r : top.Rows(p)) bits[r / 64] |= uint64_t{1} << (r % 64);
    }
  }
  shared = std::move(built);
  Share(*this);
}

void ClosureCheck::Share(const ClosureCheck& planner) {
  shared = planner.shared;
  stack.clear();
  // Between judgements every mark is kOutside. Each judgement relies on that and restores it.
  marks.assign(shared ? shared->numItems : 0, kOutside);
}

void ClosureCheck::Mark(std::span<const uint32_t> positions, uint8_t mark) {
  for (uint32_t p : positions) marks[p] = mark;
}

// Filters the first row's items, then intersects with row after row until nothing is left. For
// tile {2} with rows {2,5,7} and {2,7,9}, `common` goes from 5, 7 to 7. The intersection needs
// both lists ascending.
void ClosureCheck::CommonItems(std::span<const uint32_t> rows) {
  common.clear();
  for (uint32_t p : shared->rowItems.Row(rows[0]))
    if (marks[p] != kInTile) common.push_back(p);
  for (size_t r = 1; r < rows.size() && !common.empty(); ++r) {
    const std::span<const uint32_t> row = shared->rowItems.Row(rows[r]);
    kept.clear();
    std::set_intersection(common.begin(), common.end(), row.begin(), row.end(),
                          std::back_inserter(kept));
    common.swap(kept);
  }
}

void ClosureCheck::CommonItems(const uint64_t* rowBits) {
  common.clear();
  const uint32_t words = shared->words;
  uint32_t first = 0;
  while (rowBits[first] == 0) ++first;
  // rowBits must have a bit set, as the scan for `first` has no other end.
  const uint32_t firstRow = first * 64 + static_cast<uint32_t>(std::countr_zero(rowBits[first]));
  // Only the items of the first row can be in every row.
  for (uint32_t p : shared->rowItems.Row(firstRow)) {
    if (marks[p] == kInTile) continue;
    const uint64_t* itemBits = &shared->itemBits[static_cast<size_t>(p) * words];
    // An item stays common while no row bit falls outside its own bits. Words before `first` are
    // zero and cannot fail.
    uint32_t w = first;
    while (w < words && (rowBits[w] & ~itemBits[w]) == 0) ++w;
    if (w == words) common.push_back(p);
  }
}

// With `common` {4, 9} and `ahead` {9}, item 4 can no longer join, so the answer is
// NoneClosedBelow; with `ahead` {4, 9} it is NotClosed.
ClosureCheck::Verdict ClosureCheck::Decide(std::span<const uint32_t> items,
                                           std::span<const uint32_t> ahead) {
  Mark(ahead, kAhead);
  const bool outside =
      std::any_of(common.begin(), common.end(), [&](uint32_t p) { return marks[p] == kOutside; });
  Mark(ahead, kOutside);
  Mark(items, kOutside);
  if (common.empty()) return Verdict::Closed;
  return outside ? Verdict::NoneClosedBelow : Verdict::NotClosed;
}

ClosureCheck::Verdict ClosureCheck::Judge(std::span<const uint32_t> rows,
                                          std::span<const uint32_t> items,
                                          std::span<const uint32_t> ahead) {
  Mark(items, kInTile);
  CommonItems(rows);
  return Decide(items, ahead);
}

ClosureCheck::Verdict ClosureCheck::JudgeStacked(std::span<const uint32_t> items,
                                                 std::span<const uint32_t> ahead) {
  const uint32_t words = shared->words;
  const size_t depth = items.size() - 1;
  if (stack.size() < (depth + 1) * words) stack.resize((depth + 1) * words);
  // Taken after the resize, which may move the storage. The slot below must still hold the rows of
  // the items without the last one.
  uint64_t* rows = &stack[depth * words];
  const uint64_t* itemBits = &shared->itemBits[static_cast<size_t>(items.back()) * words];
  if (depth == 0) {
    std::copy_n(itemBits, words, rows);
  } else {
    const uint64_t* above = rows - words;
    for (uint32_t w = 0; w < words; ++w) rows[w] = above[w] & itemBits[w];
  }
  Mark(items, kInTile);
  CommonItems(rows);
  return Decide(items, ahead);
}
