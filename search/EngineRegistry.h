#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "config/Registry.h"
#include "search/SearchEngine.h"

class SearchWalk;

// Begins a search as tasks that other threads or the ranks of tiles-mpi run: the walk plans
// the tasks and makes the workers that run them.
using TaskPlanner = std::unique_ptr<SearchWalk> (*)(const Database& database,
                                                    const SearchSettings& settings, TileSink& sink,
                                                    SearchControl& control);

// How an engine is made. Each engine's file defines its own, `k<Class>Maker`, for its line in
// config/Registry.h.
struct EngineMaker {
  std::unique_ptr<SearchEngine> (*make)();
  // Null for an engine whose search runs on the calling thread alone.
  TaskPlanner planTasks;
};

template <class Engine>
std::unique_ptr<SearchEngine> MakeEngine() {
  return std::make_unique<Engine>();
}

#define TILES_DECLARE_ENGINE_MAKER(name, Engine, description) extern const EngineMaker k##Engine##Maker;
TILES_ENGINES(TILES_DECLARE_ENGINE_MAKER)
#undef TILES_DECLARE_ENGINE_MAKER

// One search engine: its name in the `engine` setting and how it is made.
struct EngineEntry {
  std::string_view name;
  std::unique_ptr<SearchEngine> (*make)();
  TaskPlanner planTasks;
};

// Every engine, in the order the `engine` setting lists them.
std::span<const EngineEntry> RegisteredEngines();

// The engine called `name`; throws a message naming the value and the engines otherwise.
const EngineEntry& FindEngine(std::string_view name);
