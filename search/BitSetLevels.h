#pragma once
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "search/BitRows.h"
#include "search/ChildOrder.h"
#include "search/ClosureCheck.h"
#include "search/ExistenceSearch.h"
#include "search/ItemRows.h"
#include "search/NodeRowItems.h"
#include "search/PairSupports.h"
#include "search/RowCounters.h"
#include "search/RowItems.h"
#include "search/SearchSettings.h"
#include "search/TileRecorder.h"

// The depth-first walk's levels as bit sets of rows, for dense data (DepthFirstWalk): the
// same pruning passes with the same removal order and the same children as row lists, with
// intersections by AND and popcount and the per-row candidate counts as bit-sliced
// counters. Subtrees without a tile to record are skipped after an existence search over the
// same bit sets.
class BitSetLevels {
 public:
  struct Level {
    uint32_t count = 0;
    uint32_t words = 0;  // of each bit set
    // The database row of each bit position; null where positions are rows themselves.
    const std::vector<uint32_t>* rowIds = nullptr;
    std::vector<uint32_t> ownRowIds;
    std::vector<uint32_t> items;   // alphabet positions
    std::vector<uint32_t> supports;
    std::vector<uint64_t> tested;  // removals seen at the candidate's last pruning test
    std::vector<uint64_t> bits;    // count x words
    RowCounters counters;
    bool counted = false;          // counters filled; only pruning needs them
  };
  struct Options {};

  explicit BitSetLevels(Options) : existence(noRows) {}
  // Whether bit sets beat row lists for this input: its rows fill a good part of the
  // item-by-row table, and each row is listed once per item it holds.
  static bool Suits(const SearchInput& input);
  void Load(SearchInput& input, Level& top, const TileRecorder& recorder);
  void Attach(const BitSetLevels& planner, const Level& top);
  void Release();
  void Prune(Level& level, uint64_t threshold, uint32_t depth);
  bool MayHold(const Level& level, uint32_t idx, uint32_t depth, uint64_t threshold);
  void BuildChildren(const Level& level, uint32_t idx, uint32_t depth, Level& children);
  void Abandon(const Level&) {}
  // The database rows of candidate i; valid until the next call.
  std::span<const uint32_t> Rows(const Level& level, uint32_t i);
  static bool SkipsSubtrees() { return true; }
  // Whether candidate idx's tile, whose alphabet positions are `items`, is closed; judged
  // from the rows of the tile judged last one level up.
  ClosureCheck::Verdict Closure(const Level& level, uint32_t idx, std::span<const uint32_t> items) {
    return closure.JudgeStacked(items, {level.items.data() + idx + 1, level.count - idx - 1});
  }

 private:
  // Whether the bound (depth + 1) x support, which every candidate reaches, leaves one short.
  static bool AnyAtRisk(const Level& level, uint64_t threshold, uint32_t depth);
  bool Keeps(Level& level, uint32_t i, uint64_t threshold, uint32_t depth);
  void RemoveByLast(Level& level, uint32_t i);
  // Bit sets of the children's rows within candidate idx's rows, where that shrinks them,
  // into `unsorted`, one for each candidate after idx, and their supports.
  void GatherChildren(const Level& level, uint32_t idx, Level& children);
  void AndChildren(const Level& level, uint32_t idx, Level& children);
  // Takes the children with rows from `unsorted` in walk order.
  void Sort(const Level& level, uint32_t idx, Level& children);
  void CountRows(Level& level);
  // Whether the tile the last "yes" found below some node on the walk's path also lies below
  // candidate idx: the path from that node down and the candidate are in it, and the rest of
  // it follows the candidate. Such a question's answer is "yes" without a search; chains of
  // them run down the first paths of dense data.
  bool WitnessAnswers(const Level& level, uint32_t idx, uint32_t depth, uint64_t threshold) const;
  void KeepWitness(const Level& level, uint32_t idx, uint32_t depth, uint64_t threshold);
  void ResetWitness(uint32_t alphabetSize);
  bool InWitness(uint32_t item) const { return witnessMarks[item] == witnessStamp; }
  static uint64_t* BitsOf(Level& level, uint32_t i) {
    return &level.bits[static_cast<size_t>(i) * level.words];
  }
  static const uint64_t* BitsOf(const Level& level, uint32_t i) {
    return &level.bits[static_cast<size_t>(i) * level.words];
  }

  bool wantsRows = false;
  uint32_t longestRow = 0;  // items
  uint32_t minLength = 1;
  uint32_t maxLength = SearchSettings::NoMaxLength;
  const std::atomic<bool>* stopRequested = nullptr;
  RowItems noRowItems;
  NodeRowItems noRows{noRowItems};
  ExistenceSearch existence;
  // The top level's pair supports: its own, or the planner's on a worker.
  PairSupports ownPairs;
  const PairSupports* pairs = nullptr;
  uint64_t removals = 0;
  ChildOrder order;
  bitrows::GatherMask gatherMask;  // the rows of the candidate whose children are gathered
  // The children being built, before they are sorted; one for every level, as a level's
  // children are built only once the ones below are done.
  std::vector<uint64_t> unsorted;
  std::vector<uint32_t> rowList;
  ClosureCheck closure;
  // The witness: found at witnessDepth for candidate witnessIdx, a tile of at least
  // witnessThreshold made of that candidate's item and the others marked (alphabet
  // positions whose mark is witnessStamp), witnessSize in all.
  bool witnessHeld = false;
  uint32_t witnessDepth = 0;
  uint32_t witnessIdx = 0;
  uint32_t witnessSize = 0;
  uint64_t witnessThreshold = 0;
  uint32_t witnessStamp = 0;
  std::vector<uint32_t> witnessMarks;  // per alphabet position
};
