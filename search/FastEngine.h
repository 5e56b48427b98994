#pragma once
#include <memory>

#include "search/DepthFirstWalk.h"
#include "search/SearchEngine.h"

// The depth-first walk, going only into the subtrees that hold a tile it records: before it
// descends, a rare-first existence search over the candidate's rows decides. Dense data is
// walked over bit sets; elsewhere over row lists, children built by projection where that is
// cheaper than merging.
class FastEngine : public SearchEngine {
 public:
  SearchOutcome Run(const Database& database, const SearchSettings& settings, TileSink& sink,
                    SearchControl& control) override;
  // The walk for `database`, loaded, ready to run or to be cut into tasks.
  static std::unique_ptr<SearchWalk> Begin(const Database& database,
                                           const SearchSettings& settings, TileSink& sink,
                                           SearchControl& control);
};
