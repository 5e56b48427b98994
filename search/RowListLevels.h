#pragma once
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "search/ChildOrder.h"
#include "search/ClosureCheck.h"
#include "search/ExistenceSearch.h"
#include "search/ItemRows.h"
#include "search/NodeRowItems.h"
#include "search/ProjectedChildren.h"
#include "search/RowItems.h"
#include "search/SearchSettings.h"
#include "search/TileRecorder.h"
#include "search/TileCandidates.h"

// The depth-first walk's levels as row lists (DepthFirstWalk): candidates are pruned by
// (depth + most candidates in one row) x support, pass after pass with swap-with-last
// removal, and children are merged pairwise. Skipping empty subtrees adds a rare-first
// existence search before each descent and builds children by projection where that is
// cheaper than merging.
class RowListLevels {
 public:
  using Level = TileCandidates;
  struct Options {
    bool skipsEmptySubtrees = false;
  };

  explicit RowListLevels(Options options)
      : skipsEmpty(options.skipsEmptySubtrees),
        nodeRows(wholeRows),
        existence(nodeRows),
        projected(nodeRows) {}
  // Takes the input's top level as `top`.
  void Load(SearchInput& input, Level& top, const TileRecorder& recorder);
  // A worker's levels over its planner's top level, which still holds every item.
  void Attach(const RowListLevels& planner, const Level& top);
  void Release();
  // Prunes the level, whose rows the row counts hold, and clears the counts.
  void Prune(Level& level, uint64_t threshold, uint32_t depth);
  // Whether the subtree below candidate idx may hold a tile of `threshold` or more.
  bool MayHold(const Level& level, uint32_t idx, uint32_t depth, uint64_t threshold);
  // The non-empty intersections of candidate idx with each later one, sorted in walk order,
  // their rows counted.
  void BuildChildren(const Level& level, uint32_t idx, uint32_t depth, Level& children);
  // Children that are not walked give their counts back.
  void Abandon(const Level& children);
  static std::span<const uint32_t> Rows(const Level& level, uint32_t i) { return level.Rows(i); }
  // Whether subtrees without a tile to record are skipped.
  bool SkipsSubtrees() const { return skipsEmpty; }
  // Whether candidate idx's tile, whose alphabet positions are `items`, is closed.
  ClosureCheck::Verdict Closure(const Level& level, uint32_t idx, std::span<const uint32_t> items);

 private:
  // Row lists of top-level candidates removed whose rows still count them. The removed lists
  // stay where removal put them, behind the level's last candidate, until the pruning ends.
  class UnsettledRows {
   public:
    void Add(std::span<const uint32_t> rows);
    // Brings `rowCounts` to the candidates left in `top`.
    void Settle(const Level& top, std::vector<uint32_t>& rowCounts);

   private:
    std::vector<std::span<const uint32_t>> lists;
    uint64_t entries = 0;
  };

  // Whether no top-level candidate reaches `threshold` even in the longest row.
  bool TopLevelFails(const Level& top, uint64_t threshold) const;
  void Prepare(uint32_t numRows);
  // The fewest of a level's candidates one of a candidate's rows must hold for an extension
  // of the candidate, `support` rows at `depth`, to reach the threshold; UINT64_MAX: none can.
  static uint64_t CountNeeded(uint32_t support, uint64_t threshold, uint32_t depth);
  // Clears the row counts of a level, as Abandon does, whose prefix's rows are
  // levelRows[depth] (every row at the top).
  void ClearCounts(const Level& level, uint32_t depth);
  void Merge(const Level& level, uint32_t idx, Level& children);
  void Sort(Level& children);

  bool skipsEmpty;
  // Items of the unpruned top level, which index the scratch: workers attach after the
  // planner has pruned it.
  uint32_t alphabetSize = 0;
  // Per row: the number of the current level's candidates that contain it.
  std::vector<uint32_t> rowCounts;
  // Items in the longest row: the most top-level candidates a row can count.
  uint32_t longestRow = 0;
  // Per depth, the rows of its prefix; empty for the top level, which has all.
  std::vector<std::span<const uint32_t>> levelRows;
  ChildOrder order;
  uint32_t minLength = 1;
  uint32_t maxLength = SearchSettings::NoMaxLength;
  const std::atomic<bool>* stopRequested = nullptr;
  // Whole rows, never built: the top level's pruning narrows every row before a search reads
  // one, and a worker reads its planner's narrowing.
  RowItems wholeRows;
  NodeRowItems nodeRows;
  std::vector<uint32_t> allRows;
  ExistenceSearch existence;
  ProjectedChildren projected;
  ClosureCheck closure;
};
