#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "search/SearchEngine.h"
#include "search/SubtreeSearch.h"
#include "search/TaskWalk.h"
#include "search/TileCandidates.h"
#include "search/TileRecorder.h"
#include "support/ArrayUtils.h"

// The literal depth-first search: at each node the candidates are pruned by
// (depth + most candidates in one row) x support, the survivors are extended in turn, and
// each extension's children are sorted by descending support (ties reversed). Its output
// order is the one every engine reproduces. Engines built on it may skip child subtrees that
// hold no tile they would record.
class LiteralSearch : public SearchEngine, public SubtreeSearch {
 public:
  // On several threads when settings.threads asks for it and the engine has workers.
  SearchOutcome Run(const Database& database, const SearchSettings& settings, TileSink& sink,
                    SearchControl& control) override;

  // Null: the literal search itself runs on the calling thread only.
  std::unique_ptr<SubtreeSearch> NewWorker() const override { return nullptr; }
  void Attach(const SubtreeSearch& planner) override;
  std::vector<SubtreeTask> PlanTasks() override;
  void RunTask(const SubtreeTask& task, TileSink& out, TaskSplitter* splitter,
               SubtreeTaskList* list) override;
  // Loads `database` for a search, so that workers can attach and tasks be planned; a
  // planner on a rank of tiles-mpi does only that.
  void Begin(const Database& database, const SearchSettings& settings, TileSink& sink,
             SearchControl& control);

 protected:
  // Called once the top level holds every item's rows, before any pruning.
  virtual void Loaded(const TileCandidates& top);
  // Fills `children` with the non-empty intersections of candidate idx with each later
  // candidate, in candidate order, and counts their rows into rowCounts.
  virtual void BuildChildren(const TileCandidates& candidates, uint32_t idx,
                             TileCandidates& children);
  // BuildChildren by merging row lists pairwise.
  void MergeChildren(const TileCandidates& candidates, uint32_t idx, TileCandidates& children);
  // Whether the subtree below candidate `idx` of `level` (the prefix of length depth + 1)
  // may hold a tile recorded at `threshold`; asked before its children are built.
  virtual bool SubtreeMayRecord(const TileCandidates& level, uint32_t idx, uint32_t depth,
                                uint64_t threshold);
  // The rows of the prefix of the level at `depth`; empty for the top level, which has all.
  std::span<const uint32_t> LevelRows(uint32_t depth) const { return levelRows[depth]; }
  uint64_t EffectiveThreshold(uint64_t threshold) const {
    return recorder.EffectiveThreshold(threshold);
  }
  SearchControl& Control() const { return recorder.Control(); }

  SearchSettings settings;
  // Per row: the number of the current level's candidates that contain it.
  std::vector<uint32_t> rowCounts;

 private:
  SearchOutcome End(bool completed);
  void PrepareScratch(uint32_t alphabetSize);
  void LoadTopLevel(const Database& database);
  // Prunes levels[depth] and clears the row counts; false when no candidate is left.
  bool PrepareLevel(uint64_t threshold, uint32_t depth);
  // One level of the search over levels[depth]; expects rowCounts to hold, per row, how many
  // of the level's candidates contain it, and leaves rowCounts all zero. False when stopped.
  // `route` is the running task's route from this level on (TaskWalk).
  bool MineLevel(uint64_t threshold, uint32_t depth, std::span<const uint32_t> route);
  // Records candidate idx's tile and walks the subtree below it, along `route` if not empty.
  bool MineCandidate(const TileCandidates& candidates, uint32_t idx, uint32_t depth,
                     uint64_t threshold, uint64_t& deeperThreshold,
                     std::span<const uint32_t> route);
  void PruneCandidates(TileCandidates& candidates, uint64_t threshold, uint32_t depth);
  void SortChildren(TileCandidates& children);
  TileRecorder recorder;
  // Candidates per search depth; a deque so that deeper levels never move shallower ones.
  std::deque<TileCandidates> levels;
  std::vector<uint32_t> identityIndex;
  std::vector<uint32_t> sortIndex;
  ArrayUtils::MergeSorter sorter;
  // The item code of each top-level position; candidates name items by position.
  std::vector<uint32_t> codes;
  std::vector<uint32_t> prefix;  // item codes
  std::vector<std::span<const uint32_t>> levelRows;  // per depth, the rows of its prefix
  TaskWalk walk;
  // A worker's view of its planner's pruned top level; its own levels[0] stays empty.
  const TileCandidates* sharedTop = nullptr;
};
