#pragma once
#include "search/DenseSearch.h"
#include "search/ExistenceSearch.h"
#include "search/LiteralSearch.h"
#include "search/ProjectedChildren.h"

// The literal search, walking only the subtrees that hold a tile it records: before it
// descends, a rare-first existence search over the candidate's rows decides. Dense data is
// searched over bit sets (DenseSearch); elsewhere children are built by projection where
// that is cheaper than merging.
class FastEngine : public LiteralSearch {
 public:
  FastEngine() : existence(rowItems), projected(rowItems) {}
  SearchOutcome Run(const Database& database, const SearchSettings& settings, TileSink& sink,
                    SearchControl& control) override;
  std::unique_ptr<SubtreeSearch> NewWorker() const override {
    return std::make_unique<FastEngine>();
  }

 protected:
  void Loaded(const TileCandidates& top) override;
  void BuildChildren(const TileCandidates& candidates, uint32_t idx,
                     TileCandidates& children) override;
  bool SubtreeMayRecord(const TileCandidates& level, uint32_t idx, uint32_t depth,
                        uint64_t threshold) override;

 private:
  DenseSearch dense;
  RowItems rowItems;
  std::vector<uint32_t> allRows;
  ExistenceSearch existence;
  ProjectedChildren projected;
};
