#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "search/EngineRegistry.h"
#include "search/SearchSettings.h"

class Database;

// What every rank needs to build the same search: the engine that plans its tasks, the
// settings and the rows in internal item codes with the alphabet in search order.
// Translation stays on the rank that writes.
std::vector<uint32_t> PackSearch(const Database& database, const SearchSettings& settings,
                                 const EngineEntry& engine);

struct UnpackedSearch {
  std::unique_ptr<Database> database;
  SearchSettings settings;
  const EngineEntry* engine = nullptr;
};
// Throws a message when `words` is not a packed search.
UnpackedSearch UnpackSearch(std::span<const uint32_t> words);
