#include "search/EngineRegistry.h"

#include <array>
#include <string>

std::span<const EngineEntry> RegisteredEngines() {
  // The makers are other files' objects, so the table is made on first use, not at compile
  // time.
#define TILES_ENGINE_ENTRY(name, Engine, description) \
  EngineEntry{name, k##Engine##Maker.make, k##Engine##Maker.planTasks},
  static const std::array engines = {TILES_ENGINES(TILES_ENGINE_ENTRY)};
#undef TILES_ENGINE_ENTRY
  return engines;
}

const EngineEntry& FindEngine(std::string_view name) {
  for (const EngineEntry& engine : RegisteredEngines())
    if (engine.name == name) return engine;
  std::string known;
  for (const EngineEntry& engine : RegisteredEngines())
    known += (known.empty() ? "" : ", ") + std::string(engine.name);
  throw "Unknown search engine '" + std::string(name) + "'; known: " + known;
}
