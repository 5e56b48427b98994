#pragma once
#include "search/ExistenceSearch.h"
#include "search/LiteralSearch.h"

// The literal search, walking only the subtrees that hold a tile it records: before it
// descends, a rare-first existence search over the child's rows decides.
class FastEngine : public LiteralSearch {
 protected:
  bool SubtreeMayRecord(const TileCandidates& parent, uint32_t idx,
                        const TileCandidates& children, uint32_t depth,
                        uint64_t threshold) override;

 private:
  ExistenceSearch existence;
};
