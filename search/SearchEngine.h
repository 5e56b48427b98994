#pragma once
#include <functional>
#include <memory>
#include <string>

#include "search/SearchControl.h"
#include "search/SearchSettings.h"
#include "search/TileSink.h"

class Database;

enum class SearchOutcome { Completed, Stopped };

// Finds the tiles of a database. All search state lives in the engine object or in the call;
// one engine runs one search at a time.
class SearchEngine {
 public:
  virtual ~SearchEngine() = default;
  // Hands every recorded tile to `sink`. A stopped search has handed over what it found
  // (for top-k: the heap at the moment it stopped).
  virtual SearchOutcome Run(const Database& database, const SearchSettings& settings,
                            TileSink& sink, SearchControl& control) = 0;
};

// Puts an engine inside another, by the name it was made with: tiles-mpi deals the search of
// the engine the settings name out to the ranks of a job.
using EngineWrapper = std::function<std::unique_ptr<SearchEngine>(
    std::unique_ptr<SearchEngine> engine, const std::string& name)>;

// The engine called `name` (search/EngineRegistry.cpp lists them). Throws a message naming the
// value otherwise.
std::unique_ptr<SearchEngine> MakeSearchEngine(const std::string& name);
