/*
 * Loads the database once, lets the loaded input decide between bit sets and row lists, and
 * returns the walk already begun, so that Run only has to add the worker count.
 */
#include "search/FastEngine.h"

#include "search/BitSetLevels.h"
#include "search/EngineRegistry.h"
#include "search/RowListLevels.h"
#include "search/WorkerCount.h"

SearchOutcome FastEngine::Run(const Database& database, const SearchSettings& settings,
                              TileSink& sink, SearchControl& control) {
  // The walk is a temporary, destroyed only after its Run has returned the outcome.
  return Begin(database, settings, sink, control)->Run(WorkerCount(settings.threads));
}

std::unique_ptr<SearchWalk> FastEngine::Begin(const Database& database,
                                              const SearchSettings& settings, TileSink& sink,
                                              SearchControl& control) {
  SearchInput input = LoadSearchInput(database);
  // Asked before either branch moves the input into its walk; nothing may read it here afterwards.
  if (BitSetLevels::Suits(input)) {
    auto walk = std::make_unique<DepthFirstWalk<BitSetLevels>>();
    walk->Begin(std::move(input), settings, sink, control);
    return walk;
  }
  auto walk = std::make_unique<DepthFirstWalk<RowListLevels>>(
      RowListLevels::Options{.skipsEmptySubtrees = true});
  walk->Begin(std::move(input), settings, sink, control);
  return walk;
}

const EngineMaker kFastEngineMaker = {&MakeEngine<FastEngine>, &FastEngine::Begin};
