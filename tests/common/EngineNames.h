#pragma once
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Every search engine by its `engine` setting; what holds for one engine is tested on each.
inline constexpr const char* kEngineNames[] = {"fast", "reference"};

// Every way of running the search that must write the same bytes: each engine, and the fast
// one also on 2, 3 and 8 threads, which cut the search into tasks of their own.
struct SearchVariant {
  const char* name;
  const char* engine;
  const char* threads;

  std::vector<std::pair<std::string, std::string>> Settings() const {
    return {{"engine", engine}, {"threads", threads}};
  }
  bool IsReference() const { return std::string(engine) == "reference"; }
};

inline void PrintTo(const SearchVariant& variant, std::ostream* os) { *os << variant.name; }

inline constexpr SearchVariant kSearchVariants[] = {
    {"fast", "fast", "1"},
    {"fast_2_threads", "fast", "2"},
    {"fast_3_threads", "fast", "3"},
    {"fast_8_threads", "fast", "8"},
    {"reference", "reference", "1"},
};
