#pragma once
#include "search/SearchEngine.h"

// The depth-first walk over row lists as it is: every subtree the bounds leave is walked,
// on the calling thread. Its output is the one every engine reproduces.
class ReferenceEngine : public SearchEngine {
 public:
  SearchOutcome Run(const Database& database, const SearchSettings& settings, TileSink& sink,
                    SearchControl& control) override;
};
