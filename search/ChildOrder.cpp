#include "search/ChildOrder.h"

#include <algorithm>
#include <bit>
#include <functional>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TILES_X86_DISPATCH 1
#endif

namespace {

// Puts the n distinct keys, descending, into `out`.
using SortKeys = void (*)(const uint64_t* keys, uint32_t n, uint64_t* out);

void SortPlain(const uint64_t* keys, uint32_t n, uint64_t* out) {
  // Measured on mushroom, children are too far from their parent's order for sorting by
  // insertion.
  std::copy_n(keys, n, out);
  std::sort(out, out + n, std::greater<>());
}

#ifdef TILES_X86_DISPATCH
constexpr uint32_t kMostRanked = 32;

// Each key goes to its rank, the number of keys above it, counted eight at a time: no branch
// on the keys, where a sort of a few dozen mispredicts at most of its steps.
[[gnu::target("avx512f")]] void SortWide(const uint64_t* keys, uint32_t n, uint64_t* out) {
  if (n > kMostRanked) return SortPlain(keys, n, out);
  __m512i lanes[kMostRanked / 8];
  const uint32_t blocks = (n + 7) / 8;
  // Lanes past the keys hold 0, which is above no key.
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint32_t left = n - 8 * b;
    lanes[b] = _mm512_maskz_loadu_epi64(left >= 8 ? 0xFF : (1u << left) - 1, keys + 8 * b);
  }
  for (uint32_t i = 0; i < n; ++i) {
    const __m512i key = _mm512_set1_epi64(static_cast<long long>(keys[i]));
    uint32_t above = 0;
    for (uint32_t b = 0; b < blocks; ++b)
      above += static_cast<uint32_t>(std::popcount(_mm512_cmpgt_epu64_mask(lanes[b], key)));
    out[above] = keys[i];
  }
}

SortKeys SortOf(LoopBuild build) { return build == LoopBuild::kVector ? SortWide : SortPlain; }
#else
SortKeys SortOf(LoopBuild) { return SortPlain; }
#endif

SortKeys& Use() {
  static SortKeys sort = SortOf(ChildOrder::BestBuild());
  return sort;
}

}  // namespace

void ChildOrder::Reset(uint32_t most) {
  keys.resize(most);
  sorted.resize(most);
  order.resize(most);
}

void ChildOrder::Release() {
  keys = {};
  sorted = {};
  order = {};
}

const uint32_t* ChildOrder::Sort(uint32_t* supports, uint32_t n) {
  // The keys are distinct, so any sort gives this one order.
  for (uint32_t k = 0; k < n; ++k) keys[k] = uint64_t{supports[k]} << 32 | k;
  Use()(keys.data(), n, sorted.data());
  for (uint32_t k = 0; k < n; ++k) {
    supports[k] = static_cast<uint32_t>(sorted[k] >> 32);
    order[k] = static_cast<uint32_t>(sorted[k]);
  }
  return order.data();
}

LoopBuild ChildOrder::BestBuild() { return VectorOrPlain(); }

bool ChildOrder::UseBuild(LoopBuild build) {
  if (!ProcessorRuns(build)) return false;
  Use() = SortOf(build);
  return true;
}
