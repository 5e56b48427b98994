#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "search/SearchEngine.h"

class SearchWalk;

// Begins a search as tasks that other threads or the ranks of tiles-mpi run: the walk plans
// the tasks and makes the workers that run them.
using TaskPlanner = std::unique_ptr<SearchWalk> (*)(const Database& database,
                                                    const SearchSettings& settings, TileSink& sink,
                                                    SearchControl& control);

// One search engine: its name in the `engine` setting and how it is made. A new engine is a
// SearchEngine of its own file and one line of the list in EngineRegistry.cpp.
struct EngineEntry {
  std::string_view name;
  std::unique_ptr<SearchEngine> (*make)();
  // Null for an engine whose search runs on the calling thread alone.
  TaskPlanner planTasks;
};

// Every engine, in the order the `engine` setting lists them.
std::span<const EngineEntry> RegisteredEngines();

// The engine called `name`; throws a message naming the value and the engines otherwise.
const EngineEntry& FindEngine(std::string_view name);
