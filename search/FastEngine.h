#pragma once
#include "search/ExistenceSearch.h"
#include "search/LiteralSearch.h"
#include "search/ProjectedChildren.h"

// The literal search, walking only the subtrees that hold a tile it records: before it
// descends, a rare-first existence search over the child's rows decides. Children are built
// by projection where that is cheaper than merging.
class FastEngine : public LiteralSearch {
 public:
  FastEngine() : existence(rowItems), projected(rowItems) {}

 protected:
  void Loaded(const TileCandidates& top) override;
  void BuildChildren(const TileCandidates& candidates, uint32_t idx,
                     TileCandidates& children) override;
  bool SubtreeMayRecord(const TileCandidates& level, uint32_t idx, uint32_t depth,
                        uint64_t threshold) override;

 private:
  RowItems rowItems;
  std::vector<uint32_t> allRows;
  ExistenceSearch existence;
  ProjectedChildren projected;
};
