#include "search/ReferenceEngine.h"

#include "search/DepthFirstWalk.h"
#include "search/EngineRegistry.h"
#include "search/RowListLevels.h"

SearchOutcome ReferenceEngine::Run(const Database& database, const SearchSettings& settings,
                                   TileSink& sink, SearchControl& control) {
  DepthFirstWalk<RowListLevels> walk;
  // It walks everything, also for a search that could skip what no tile there can beat.
  SearchSettings walked = settings;
  walked.bound = nullptr;
  walk.Begin(LoadSearchInput(database), walked, sink, control);
  return walk.Run(1);
}

const EngineMaker kReferenceEngineMaker = {&MakeEngine<ReferenceEngine>, nullptr};
