#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "search/ExistenceSearch.h"
#include "search/RowCounters.h"
#include "search/RowItems.h"
#include "search/SearchEngine.h"
#include "search/SubtreeSearch.h"
#include "search/TaskWalk.h"
#include "search/TileRecorder.h"
#include "support/ArrayUtils.h"

struct TileCandidates;

// The literal search over bit sets of rows, for dense data: the same pruning passes with the
// same removal order, the same child order and bounds as LiteralSearch, with intersections
// by AND and popcount and the per-row candidate counts as bit-sliced counters. Subtrees
// without a tile to record are skipped after an existence search over the same bit sets.
class DenseSearch : public SubtreeSearch {
 public:
  DenseSearch() : existence(noRowItems) {}
  // Whether bit sets beat row lists for this database: its rows fill a good part of the
  // item-by-row table.
  static bool Suits(const Database& database);
  // `top` is the loaded top level (LoadItemRows) and `codes` the items' codes by position.
  SearchOutcome Run(const TileCandidates& top, std::span<const uint32_t> codes, uint32_t numRows,
                    const SearchSettings& settings, TileSink& sink, SearchControl& control);

  std::unique_ptr<SubtreeSearch> NewWorker() const override;
  void Attach(const SubtreeSearch& planner) override;
  std::vector<SubtreeTask> PlanTasks() override;
  void RunTask(const SubtreeTask& task, TileSink& out, TaskSplitter* splitter,
               SubtreeTaskList* list) override;

 private:
  struct Level {
    uint32_t count = 0;
    uint32_t words = 0;              // of each bit set
    // The database row of each bit position; null where positions are rows themselves.
    const std::vector<uint32_t>* rowIds = nullptr;
    std::vector<uint32_t> ownRowIds;
    std::vector<uint32_t> items;     // alphabet positions
    std::vector<uint32_t> supports;
    std::vector<uint64_t> tested;    // removals seen at the candidate's last pruning test
    std::vector<uint64_t> bits;      // count x words
    RowCounters counters;
    bool counted = false;            // counters filled; only pruning needs them
    std::vector<uint32_t> spareItems;
    std::vector<uint64_t> spareBits;
  };

  void PrepareScratch(uint32_t alphabetSize);
  void LoadTopLevel(const TileCandidates& top, uint32_t numRows);
  // Prunes levels[depth]; false when no candidate is left.
  bool PrepareLevel(uint64_t threshold, uint32_t depth);
  // `route` is the running task's route from this level on (TaskWalk).
  bool MineLevel(uint64_t threshold, uint32_t depth, std::span<const uint32_t> route);
  // Records candidate idx's tile and walks the subtree below it, along `route` if not empty.
  bool MineCandidate(const Level& level, uint32_t idx, uint32_t depth, uint64_t threshold,
                     uint64_t& deeperThreshold, std::span<const uint32_t> route);
  void Prune(Level& level, uint64_t threshold, uint32_t depth);
  // Whether the bound (depth + 1) x support, which every candidate reaches, leaves one short.
  static bool AnyAtRisk(const Level& level, uint64_t threshold, uint32_t depth);
  bool Keeps(Level& level, uint32_t i, uint64_t threshold, uint32_t depth);
  void RemoveByLast(Level& level, uint32_t i);
  void BuildChildren(const Level& level, uint32_t idx, Level& children);
  // Bit sets of the children's rows within candidate idx's rows, where that shrinks them.
  void GatherChildren(const Level& level, uint32_t idx, Level& children);
  void SortChildren(Level& children);
  void CountRows(Level& level);
  std::span<const uint32_t> RowsOf(const Level& level, uint32_t i);
  static uint64_t* BitsOf(Level& level, uint32_t i) {
    return &level.bits[static_cast<size_t>(i) * level.words];
  }
  static const uint64_t* BitsOf(const Level& level, uint32_t i) {
    return &level.bits[static_cast<size_t>(i) * level.words];
  }

  TileRecorder recorder;
  RowItems noRowItems;
  ExistenceSearch existence;
  std::deque<Level> levels;
  uint64_t removals = 0;
  std::vector<uint32_t> codes;
  std::vector<uint32_t> prefix;
  std::vector<uint32_t> identityIndex;
  std::vector<uint32_t> sortIndex;
  ArrayUtils::MergeSorter sorter;
  std::vector<uint32_t> rowList;
  std::vector<uint32_t> offsets;  // where each word of a prefix's rows lands when packed
  TaskWalk walk;
  // A worker's view of its planner's pruned top level; its own levels[0] stays empty.
  const Level* sharedTop = nullptr;
};
