#include "search/EngineRegistry.h"

#include <array>
#include <string>

#include "search/FastEngine.h"
#include "search/ReferenceEngine.h"

namespace {

template <class Engine>
std::unique_ptr<SearchEngine> Make() {
  return std::make_unique<Engine>();
}

constexpr std::array kEngines = {
    EngineEntry{"fast", &Make<FastEngine>, &FastEngine::Begin},
    EngineEntry{"reference", &Make<ReferenceEngine>, nullptr},
};

}  // namespace

std::span<const EngineEntry> RegisteredEngines() { return kEngines; }

const EngineEntry& FindEngine(std::string_view name) {
  for (const EngineEntry& engine : kEngines)
    if (engine.name == name) return engine;
  std::string known;
  for (const EngineEntry& engine : kEngines)
    known += (known.empty() ? "" : ", ") + std::string(engine.name);
  throw "Unknown search engine '" + std::string(name) + "'; known: " + known;
}
