#pragma once
#include <algorithm>
#include <cstdint>
#include <span>

// The largest area below a prefix of length depth + 1 whose children have these supports,
// sorted descending: extending by i + 1 children gives at most the (i + 1)-th largest support.
inline uint64_t ChildAreaBound(std::span<const uint32_t> sortedSupports, uint32_t depth) {
  uint64_t bound = 0;
  for (uint32_t i = 0; i < sortedSupports.size(); ++i)
    bound = std::max(bound, static_cast<uint64_t>(sortedSupports[i]) * (depth + 2 + i));
  return bound;
}
