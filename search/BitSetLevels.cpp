#include "search/BitSetLevels.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <numeric>

#include "search/BitRows.h"

namespace {

constexpr uint64_t kNeverTested = ~uint64_t{0};

// Whether every row is counted once per item it holds, as the bit sets count it.
bool RowsListedOnce(const TileCandidates& top, std::span<const uint32_t> rowLengths) {
  uint64_t listed = 0;
  for (uint32_t p = 0; p < top.count; ++p) {
    const std::span<const uint32_t> rows = top.Rows(p);
    if (std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<>()) != rows.end())
      return false;
    listed += rows.size();
  }
  return listed == std::accumulate(rowLengths.begin(), rowLengths.end(), uint64_t{0});
}

}  // namespace

bool BitSetLevels::Suits(const SearchInput& input) {
  const uint64_t cells = uint64_t{input.rowLengths.size()} * input.top.count;
  const uint64_t filled =
      std::accumulate(input.rowLengths.begin(), input.rowLengths.end(), uint64_t{0});
  // A row list costs a word per row, a bit set a bit per row: lists win below 1 in 32.
  return cells != 0 && filled * 16 >= cells && RowsListedOnce(input.top, input.rowLengths);
}

void BitSetLevels::Load(SearchInput& input, Level& level, const TileRecorder& recorder) {
  wantsRows = recorder.WantsRows();
  minLength = recorder.Settings().minLength;
  maxLength = recorder.Settings().maxLength;
  stopRequested = &recorder.Control().stopRequested;
  const TileCandidates& top = input.top;
  longestRow = input.rowLengths.empty()
                   ? 0
                   : *std::max_element(input.rowLengths.begin(), input.rowLengths.end());
  if (recorder.Settings().closed)
    closure.Build(top, static_cast<uint32_t>(input.rowLengths.size()), true);
  const uint32_t words = bitrows::WordsFor(static_cast<uint32_t>(input.rowLengths.size()));
  level.count = top.count;
  level.words = words;
  level.rowIds = nullptr;
  level.items.assign(top.items.begin(), top.items.begin() + top.count);
  level.supports.assign(top.supports.begin(), top.supports.begin() + top.count);
  level.tested.assign(top.count, kNeverTested);
  level.bits.assign(static_cast<size_t>(top.count) * words, 0);
  for (uint32_t p = 0; p < top.count; ++p) {
    uint64_t* bits = BitsOf(level, p);
    for (uint32_t r : top.Rows(p)) bits[r / 64] |= uint64_t{1} << (r % 64);
  }
  level.counted = false;
  ownPairs.Build(level.bits.data(), words, level.items);
  pairs = &ownPairs;
  order.Reset(top.count);
  ResetWitness(top.count);
  input.top = TileCandidates();
}

void BitSetLevels::Attach(const BitSetLevels& planner, const Level& top) {
  wantsRows = planner.wantsRows;
  longestRow = planner.longestRow;
  minLength = planner.minLength;
  maxLength = planner.maxLength;
  stopRequested = planner.stopRequested;
  closure.Share(planner.closure);
  pairs = planner.pairs;
  existence.LevelChanged(0);
  order.Reset(top.count);
  ResetWitness(static_cast<uint32_t>(planner.witnessMarks.size()));
}

void BitSetLevels::ResetWitness(uint32_t alphabetSize) {
  witnessHeld = false;
  witnessStamp = 0;
  witnessMarks.assign(alphabetSize, 0);
}

void BitSetLevels::Release() {
  order.Release();
  unsorted = {};
}

void BitSetLevels::CountRows(Level& level) {
  level.counted = true;
  level.counters.Count(level.bits.data(), level.count, level.words);
}

bool BitSetLevels::Keeps(Level& level, uint32_t i, uint64_t threshold, uint32_t depth) {
  // Counts only fall, so a candidate kept with no removal since keeps its place.
  if (level.tested[i] == removals) return true;
  level.tested[i] = removals;
  const uint64_t support = level.supports[i];
  // (depth + largest count in its rows) x support >= threshold. Each of its rows holds the
  // candidate itself; none holds more than every candidate, or more than the longest row's
  // items beyond the prefix. Those two bounds decide most tests, by a product: the division
  // is left to the tests that count.
  if (support * (uint64_t{depth} + 1) >= threshold) return true;
  if (support * std::min<uint64_t>(uint64_t{depth} + level.count, longestRow) < threshold)
    return false;
  const uint64_t longest = (threshold + support - 1) / support;
  if (!level.counted) CountRows(level);
  return level.counters.AnyAtLeast(BitsOf(level, i), longest - depth);
}

void BitSetLevels::RemoveByLast(Level& level, uint32_t i) {
  const uint32_t last = level.count - 1;
  if (level.counted) level.counters.Subtract(BitsOf(level, i));
  level.items[i] = level.items[last];
  level.supports[i] = level.supports[last];
  level.tested[i] = level.tested[last];
  std::copy_n(BitsOf(level, last), level.words, BitsOf(level, i));
  level.count = last;
  ++removals;
}

bool BitSetLevels::AnyAtRisk(const Level& level, uint64_t threshold, uint32_t depth) {
  for (uint32_t i = 0; i < level.count; ++i)
    if (static_cast<uint64_t>(level.supports[i]) * (depth + 1) < threshold) return true;
  return false;
}

void BitSetLevels::Prune(Level& level, uint64_t threshold, uint32_t depth) {
  existence.LevelChanged(depth);
  if (!AnyAtRisk(level, threshold, depth)) return;
  bool removedAny = true;
  while (removedAny) {
    removedAny = false;
    uint32_t i = 0;
    while (i < level.count) {
      if (Keeps(level, i, threshold, depth)) {
        ++i;
        continue;
      }
      RemoveByLast(level, i);
      removedAny = true;
    }
  }
}

bool BitSetLevels::MayHold(const Level& level, uint32_t idx, uint32_t depth,
                           uint64_t threshold) {
  if (witnessHeld && WitnessAnswers(level, idx, depth, threshold)) return true;
  const bool may = existence.Exists(ExistenceSearch::BitQuery{
      level.bits.data(), level.words, {level.supports.data(), level.count}, idx, depth + 1,
      threshold, minLength, maxLength, stopRequested, level.items.data(), pairs});
  if (may) KeepWitness(level, idx, depth, threshold);
  return may;
}

bool BitSetLevels::WitnessAnswers(const Level& level, uint32_t idx, uint32_t depth,
                                  uint64_t threshold) const {
  // The path from the witness's node down holds only its items (BuildChildren).
  if (depth < witnessDepth || threshold > witnessThreshold ||
      !InWitness(level.items[idx]))
    return false;
  // A level's candidates never hold its prefix's items, so counting those marked after idx
  // tells whether all the rest follow.
  const uint32_t rest = witnessSize - (depth - witnessDepth + 1);
  if (rest == 0) return false;
  uint32_t following = 0;
  for (uint32_t j = idx + 1; j < level.count; ++j) following += InWitness(level.items[j]);
  return following == rest;
}

void BitSetLevels::KeepWitness(const Level& level, uint32_t idx, uint32_t depth,
                               uint64_t threshold) {
  const std::span<const uint32_t> found = existence.Witness();
  // A set of one item answers no question below: that item's own has nothing left to add.
  // A stop answers "yes" without a set.
  witnessHeld = found.size() >= 2;
  if (!witnessHeld) return;
  if (++witnessStamp == 0) {
    std::fill(witnessMarks.begin(), witnessMarks.end(), 0);
    witnessStamp = 1;
  }
  witnessMarks[level.items[idx]] = witnessStamp;
  for (uint32_t j : found) witnessMarks[level.items[j]] = witnessStamp;
  witnessDepth = depth;
  witnessIdx = idx;
  witnessSize = static_cast<uint32_t>(found.size()) + 1;
  witnessThreshold = threshold;
}

void BitSetLevels::BuildChildren(const Level& level, uint32_t idx, uint32_t depth,
                                 Level& children) {
  // Going below another node at the witness's depth or above, or below one outside it (a
  // task's route is walked without asking), leaves the path it lies on.
  if (depth < witnessDepth || (depth == witnessDepth ? idx != witnessIdx
                                                     : !InWitness(level.items[idx])))
    witnessHeld = false;
  const size_t most = level.count - idx - 1;
  children.counted = false;
  if (children.items.size() < most) {
    children.items.resize(most);
    children.supports.resize(most);
  }
  // Packing costs a bit extraction per word, AND-ing a plain AND, but every count below
  // the child, of which there are many more, then takes fewer steps.
  const uint32_t step = bitrows::StepWords();
  if ((bitrows::WordsFor(level.supports[idx]) + step - 1) / step <
      (level.words + step - 1) / step)
    GatherChildren(level, idx, children);
  else
    AndChildren(level, idx, children);
  Sort(level, idx, children);
}

void BitSetLevels::AndChildren(const Level& level, uint32_t idx, Level& children) {
  const uint32_t most = level.count - idx - 1;
  children.words = level.words;
  children.rowIds = level.rowIds;
  if (unsorted.size() < size_t{most} * level.words) unsorted.resize(size_t{most} * level.words);
  const uint64_t* base = BitsOf(level, idx);
  bitrows::AndEach(base, base + level.words, level.words, most, unsorted.data(),
                   children.supports.data());
}

void BitSetLevels::GatherChildren(const Level& level, uint32_t idx, Level& children) {
  const uint64_t* base = BitsOf(level, idx);
  // Bit positions name rows again only for sinks that take rows.
  if (wantsRows) {
    const std::span<const uint32_t> rows = Rows(level, idx);
    children.ownRowIds.assign(rows.begin(), rows.end());
  }
  children.rowIds = &children.ownRowIds;
  gatherMask.Plan(base, level.words);
  children.words = gatherMask.PackedWords();
  const uint32_t most = level.count - idx - 1;
  if (unsorted.size() < size_t{most} * children.words)
    unsorted.resize(size_t{most} * children.words);
  bitrows::GatherEach(base + level.words, level.words, most, gatherMask, unsorted.data(),
                      children.supports.data());
}

void BitSetLevels::Sort(const Level& level, uint32_t idx, Level& children) {
  const uint32_t most = level.count - idx - 1;
  const uint32_t* sorted = order.Sort(children.supports.data(), most);
  // Children without rows sort last, and are no children.
  uint32_t n = most;
  while (n > 0 && children.supports[n - 1] == 0) --n;
  children.count = n;
  const uint32_t words = children.words;
  if (children.bits.size() < size_t{n} * words) children.bits.resize(size_t{n} * words);
  for (uint32_t k = 0; k < n; ++k) {
    children.items[k] = level.items[idx + 1 + sorted[k]];
    std::copy_n(&unsorted[size_t{sorted[k]} * words], words, BitsOf(children, k));
  }
  children.tested.assign(n, kNeverTested);
}

std::span<const uint32_t> BitSetLevels::Rows(const Level& level, uint32_t i) {
  rowList.clear();
  const uint64_t* bits = BitsOf(level, i);
  for (uint32_t w = 0; w < level.words; ++w)
    for (uint64_t word = bits[w]; word != 0; word &= word - 1) {
      const uint32_t position = w * 64 + static_cast<uint32_t>(std::countr_zero(word));
      rowList.push_back(level.rowIds == nullptr ? position : (*level.rowIds)[position]);
    }
  return rowList;
}
