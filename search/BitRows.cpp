#include "search/BitRows.h"

#include <bit>

namespace bitrows {

#if defined(__x86_64__) && defined(__GNUC__)
#define TILES_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define TILES_POPCOUNT_CLONES
#endif

TILES_POPCOUNT_CLONES
uint32_t AndCount(const uint64_t* a, const uint64_t* b, uint64_t* out, uint32_t words) {
  uint32_t count = 0;
  for (uint32_t w = 0; w < words; ++w) {
    out[w] = a[w] & b[w];
    count += static_cast<uint32_t>(std::popcount(out[w]));
  }
  return count;
}

TILES_POPCOUNT_CLONES
uint32_t CountAnd(const uint64_t* a, const uint64_t* b, uint32_t words) {
  uint32_t count = 0;
  for (uint32_t w = 0; w < words; ++w) count += static_cast<uint32_t>(std::popcount(a[w] & b[w]));
  return count;
}

}  // namespace bitrows
