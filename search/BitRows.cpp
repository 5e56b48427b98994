#include "search/BitRows.h"

#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

TILES_POPCOUNT_CLONES
uint32_t Count(const uint64_t* a, uint32_t words) {
  uint32_t count = 0;
  for (uint32_t w = 0; w < words; ++w) count += static_cast<uint32_t>(std::popcount(a[w]));
  return count;
}

TILES_POPCOUNT_CLONES
void Offsets(const uint64_t* mask, uint32_t words, uint32_t* offsets) {
  uint32_t offset = 0;
  for (uint32_t w = 0; w < words; ++w) {
    offsets[w] = offset;
    offset += static_cast<uint32_t>(std::popcount(mask[w]));
  }
}

namespace {

// Puts `value` at bit `offset` of the zeroed `out`; a word past the end is touched only for
// bits set, which the packed sizes keep inside.
inline void Put(uint64_t* out, uint32_t offset, uint64_t value) {
  const uint32_t shift = offset % 64;
  out[offset / 64] |= value << shift;
  if (shift != 0 && value >> (64 - shift) != 0) out[offset / 64 + 1] |= value >> (64 - shift);
}

uint64_t ExtractPortable(uint64_t value, uint64_t mask) {
  uint64_t packed = 0;
  uint32_t k = 0;
  for (; mask != 0; mask &= mask - 1, ++k)
    packed |= ((value >> std::countr_zero(mask)) & 1) << k;
  return packed;
}

template <uint64_t (*Extract)(uint64_t, uint64_t)>
void GatherWith(const uint64_t* bits, const uint64_t* mask, const uint32_t* offsets,
                uint32_t words, uint64_t* out) {
  for (uint32_t w = 0; w < words; ++w)
    if (mask[w] != 0) Put(out, offsets[w], Extract(bits[w], mask[w]));
}

#if defined(__x86_64__) && defined(__GNUC__)
// Called, not inlined, from code built without the instruction set.
__attribute__((target("bmi2"))) uint64_t ExtractBmi2(uint64_t value, uint64_t mask) {
  return _pext_u64(value, mask);
}

using GatherFunction = void (*)(const uint64_t*, const uint64_t*, const uint32_t*, uint32_t,
                                uint64_t*);

GatherFunction PickGather() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("bmi2")) return GatherWith<ExtractBmi2>;
  return GatherWith<ExtractPortable>;
}
#endif

}  // namespace

void Gather(const uint64_t* bits, const uint64_t* mask, const uint32_t* offsets,
            uint32_t words, uint64_t* out) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const GatherFunction gather = PickGather();
  gather(bits, mask, offsets, words, out);
#else
  GatherWith<ExtractPortable>(bits, mask, offsets, words, out);
#endif
}

}  // namespace bitrows
