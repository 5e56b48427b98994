#pragma once
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "search/EngineRegistry.h"

// Every search engine by its `engine` setting; what holds for one engine is tested on each.
inline std::vector<const char*> EngineNames() {
  std::vector<const char*> names;
  // The registry's names are literals, so their texts end in a null.
  for (const EngineEntry& engine : RegisteredEngines()) names.push_back(engine.name.data());
  return names;
}

// One way of running the search that must write the same bytes as every other.
struct SearchVariant {
  std::string name;
  const char* engine;
  const char* threads;

  std::vector<std::pair<std::string, std::string>> Settings() const {
    return {{"engine", engine}, {"threads", threads}};
  }
  bool IsReference() const { return std::string(engine) == "reference"; }
};

inline void PrintTo(const SearchVariant& variant, std::ostream* os) { *os << variant.name; }

// Each engine on one thread, and each engine that cuts its search into tasks also on 2, 3 and
// 8 threads, which cut it differently.
inline std::vector<SearchVariant> SearchVariants() {
  std::vector<SearchVariant> variants;
  for (const EngineEntry& engine : RegisteredEngines()) {
    const char* name = engine.name.data();
    variants.push_back({name, name, "1"});
    if (engine.planTasks == nullptr) continue;
    for (const char* threads : {"2", "3", "8"})
      variants.push_back({std::string(name) + "_" + threads + "_threads", name, threads});
  }
  return variants;
}
