#pragma once
#include <cstdint>
#include <vector>

#include "search/LoopBuild.h"

// The order a node's children are walked in: by descending support, equal supports the later
// child first.
class ChildOrder {
 public:
  // Room for up to `most` children.
  void Reset(uint32_t most);
  void Release();
  // Sorts the n supports descending; returns, per new position, the child's old one.
  const uint32_t* Sort(uint32_t* supports, uint32_t n);

  // The best build this processor runs, the one in use unless UseBuild chose another:
  // kVector (AVX-512) or kPlain (the sort counts no bits, so kPopcount is the plain build).
  static LoopBuild BestBuild();
  // Makes every ChildOrder sort with `build`, not while a search runs; false, changing
  // nothing, when the processor cannot run it.
  static bool UseBuild(LoopBuild build);

 private:
  std::vector<uint64_t> keys;  // support, then position: one key orders both
  std::vector<uint64_t> sorted;
  std::vector<uint32_t> order;
};
