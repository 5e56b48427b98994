/*
 * Looks an engine's name up in the registry and runs its entry's factory.
 */
#include "search/SearchEngine.h"

#include "search/EngineRegistry.h"

std::unique_ptr<SearchEngine> MakeSearchEngine(const std::string& name) {
  return FindEngine(name).make();
}
