#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "search/ItemRows.h"
#include "search/SearchEngine.h"
#include "search/SubtreeSearch.h"
#include "search/TaskWalk.h"
#include "search/WorkShare.h"
#include "search/TileRecorder.h"

// A loaded search that runs whole, or cut into subtree tasks.
class SearchWalk : public SubtreeSearch {
 public:
  // On `workers` threads where the search can be cut (no top-k), else on the calling one.
  virtual SearchOutcome Run(uint32_t workers) = 0;
};

// The depth-first search every engine runs: at each node the candidates are pruned, the
// survivors are recorded and extended in turn, and each extension's children are walked by
// descending support (ties reversed). That order is the output order. `Levels` holds the
// candidates of each depth (row lists or bit sets) and provides:
//   Level; Options; Load(input, top, recorder); Attach(planner, top); Release();
//   Prune(level, threshold, depth); MayHold(level, idx, depth, threshold);
//   BuildChildren(level, idx, depth, children), sorted in walk order; Abandon(children);
//   Rows(level, i); SkipsSubtrees(); Closure(level, idx, items), which says NoneClosedBelow only where the
//   walk may skip what is below.
// A level has `count`, `items` (alphabet positions) and `supports`.
template <class Levels>
class DepthFirstWalk final : public SearchWalk {
 public:
  using Level = typename Levels::Level;
  using Options = typename Levels::Options;

  explicit DepthFirstWalk(Options options = {}) : options(options), storage(options) {}
  void Begin(SearchInput input, const SearchSettings& settings, TileSink& sink,
             SearchControl& control);
  SearchOutcome Run(uint32_t workers) override;

  std::unique_ptr<SubtreeSearch> NewWorker() const override {
    return std::make_unique<DepthFirstWalk>(options);
  }
  void Attach(const SubtreeSearch& planner) override;
  std::vector<SubtreeTask> PlanTasks() override;
  void RunTask(const SubtreeTask& task, TileSink& out, TaskSplitter* splitter,
               SubtreeTaskList* list) override;

 private:
  // Sizes what the walk keeps per depth by `deepest`.
  void PrepareScratch();
  // Prunes levels[depth]; false when no candidate is left.
  bool PrepareLevel(uint64_t threshold, uint32_t depth);
  // One level of the search; false when stopped. `route` is the running task's route from
  // this level on (TaskWalk).
  bool MineLevel(uint64_t threshold, uint32_t depth, std::span<const uint32_t> route);
  // Records candidate idx's tile and walks the subtree below it, along `route` if not empty.
  bool MineCandidate(const Level& level, uint32_t idx, uint32_t depth, uint64_t threshold,
                     uint64_t& deeperThreshold, std::span<const uint32_t> route);
  // MineCandidate's walk; `walkedBelow` is set to the children walked below the candidate.
  bool WalkCandidate(const Level& level, uint32_t idx, uint32_t depth, uint64_t threshold,
                     uint64_t& deeperThreshold, std::span<const uint32_t> route,
                     uint32_t& walkedBelow);

  Options options;
  Levels storage;
  TileRecorder recorder;
  TileSink* sink = nullptr;
  // Candidates per depth; a deque so that deeper levels never move shallower ones.
  std::deque<Level> levels;
  std::vector<uint32_t> codes;   // per alphabet position, its item code
  uint32_t deepest = 0;          // items in the longest row
  std::vector<uint32_t> prefix;  // item codes
  std::vector<uint32_t> prefixPositions;
  TaskWalk walk;
  WorkShare work;
  // A worker's view of its planner's pruned top level; its own levels[0] stays empty.
  const Level* sharedTop = nullptr;
};
