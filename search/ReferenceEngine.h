#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "search/SearchEngine.h"
#include "search/TileCandidates.h"
#include "search/TileHeap.h"
#include "support/ArrayUtils.h"

// The literal depth-first search: at each node the candidates are pruned by
// (depth + most candidates in one row) x support, the survivors are extended in turn, and
// each extension's children are sorted by descending support (ties reversed). Its output
// order is the one every other engine reproduces.
class ReferenceEngine : public SearchEngine {
 public:
  SearchOutcome Run(const Database& database, const SearchSettings& settings, TileSink& sink,
                    SearchControl& control) override;

 private:
  void LoadTopLevel(const Database& database);
  // One level of the search over levels[depth]; expects rowCounts to hold, per row, how many
  // of the level's candidates contain it, and leaves rowCounts all zero. False when stopped.
  bool MineLevel(uint64_t threshold, uint32_t depth);
  void PruneCandidates(TileCandidates& candidates, uint64_t threshold, uint32_t depth);
  void BuildChildren(const TileCandidates& candidates, uint32_t idx, TileCandidates& children);
  void SortChildren(TileCandidates& children);
  void RecordTile(std::span<const uint32_t> rows, uint32_t length, uint32_t support,
                  uint64_t area, uint64_t& deeperThreshold);
  void DrainHeap();

  SearchSettings settings;
  TileSink* sink = nullptr;
  SearchControl* control = nullptr;
  bool wantsRows = false;
  TileHeap heap;
  // Candidates per search depth; a deque so that deeper levels never move shallower ones.
  std::deque<TileCandidates> levels;
  // Per row: the number of the current level's candidates that contain it.
  std::vector<uint32_t> rowCounts;
  std::vector<uint32_t> identityIndex;
  std::vector<uint32_t> sortIndex;
  ArrayUtils::MergeSorter sorter;
  std::vector<uint32_t> prefix;
};
