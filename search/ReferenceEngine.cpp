#include "search/ReferenceEngine.h"

#include "search/DepthFirstWalk.h"
#include "search/RowListLevels.h"

SearchOutcome ReferenceEngine::Run(const Database& database, const SearchSettings& settings,
                                   TileSink& sink, SearchControl& control) {
  DepthFirstWalk<RowListLevels> walk;
  walk.Begin(LoadSearchInput(database), settings, sink, control);
  return walk.Run(1);
}
