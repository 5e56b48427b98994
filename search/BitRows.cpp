#include "search/BitRows.h"

#include <bit>
#include <initializer_list>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "search/WordLanes.h"
#define TILES_X86_DISPATCH 1
#endif

namespace bitrows {

namespace {

// The loops, written once; each is inlined into a plain and a popcount-instruction build.
struct Loops {
  [[gnu::always_inline]] static inline uint32_t AndCount(const uint64_t* a, const uint64_t* b,
                                                         uint64_t* out, uint32_t words) {
    uint32_t count = 0;
    for (uint32_t w = 0; w < words; ++w) {
      out[w] = a[w] & b[w];
      count += static_cast<uint32_t>(std::popcount(out[w]));
    }
    return count;
  }
  [[gnu::always_inline]] static inline uint32_t CountAnd(const uint64_t* a, const uint64_t* b,
                                                         uint32_t words) {
    uint32_t count = 0;
    for (uint32_t w = 0; w < words; ++w)
      count += static_cast<uint32_t>(std::popcount(a[w] & b[w]));
    return count;
  }
  [[gnu::always_inline]] static inline uint32_t Count(const uint64_t* a, uint32_t words) {
    uint32_t count = 0;
    for (uint32_t w = 0; w < words; ++w) count += static_cast<uint32_t>(std::popcount(a[w]));
    return count;
  }
};

uint64_t ExtractPortable(uint64_t value, uint64_t mask) {
  uint64_t packed = 0;
  uint32_t k = 0;
  for (; mask != 0; mask &= mask - 1, ++k)
    packed |= ((value >> std::countr_zero(mask)) & 1) << k;
  return packed;
}

// The extracted bits are streamed into a word kept in a register, so that each word of
// `out` is written once instead of or-ed into memory word by word.
template <uint64_t (*Extract)(uint64_t, uint64_t)>
uint32_t GatherWith(const uint64_t* bits, const uint64_t* mask, uint32_t words, uint64_t* out) {
  uint64_t current = 0;  // the word being filled
  uint32_t filled = 0;   // its bits so far, below 64
  uint32_t count = 0;
  for (uint32_t w = 0; w < words; ++w) {
    if (mask[w] == 0) continue;
    const uint64_t packed = Extract(bits[w], mask[w]);
    const uint32_t width = static_cast<uint32_t>(std::popcount(mask[w]));
    count += static_cast<uint32_t>(std::popcount(packed));
    current |= packed << filled;
    filled += width;
    if (filled < 64) continue;
    *out++ = current;
    filled -= 64;
    // What did not fit starts the next word.
    current = filled == 0 ? 0 : packed >> (width - filled);
  }
  if (filled != 0) *out = current;
  return count;
}

template <uint32_t (*CountAnd)(const uint64_t*, const uint64_t*, uint32_t)>
uint32_t CountEachWith(const uint64_t* a, const uint64_t* sets, uint32_t words,
                       const uint32_t* items, uint32_t n, uint64_t enough, uint32_t* counts) {
  for (uint32_t k = n; k-- > 0;) {
    counts[k] = CountAnd(a, sets + static_cast<size_t>(items[k]) * words, words);
    if (counts[k] >= enough) return k;
  }
  return n;
}

// The versions in use, picked once from what the processor offers. A plain function pointer
// rather than an ifunc, whose resolver would run before sanitizer runtimes are up.
struct Kernels {
  uint32_t (*andCount)(const uint64_t*, const uint64_t*, uint64_t*, uint32_t);
  uint32_t (*countAnd)(const uint64_t*, const uint64_t*, uint32_t);
  uint32_t (*count)(const uint64_t*, uint32_t);
  uint32_t (*gather)(const uint64_t*, const uint64_t*, uint32_t, uint64_t*);
  uint32_t (*countEach)(const uint64_t*, const uint64_t*, uint32_t, const uint32_t*, uint32_t,
                        uint64_t, uint32_t*);
};

constexpr Kernels kPlain{Loops::AndCount, Loops::CountAnd, Loops::Count,
                         GatherWith<ExtractPortable>, CountEachWith<Loops::CountAnd>};

#ifdef TILES_X86_DISPATCH
#define TILES_POPCNT [[gnu::target("popcnt")]]
TILES_POPCNT uint32_t AndCountPopcnt(const uint64_t* a, const uint64_t* b, uint64_t* out,
                                     uint32_t words) {
  return Loops::AndCount(a, b, out, words);
}
TILES_POPCNT uint32_t CountAndPopcnt(const uint64_t* a, const uint64_t* b, uint32_t words) {
  return Loops::CountAnd(a, b, words);
}
TILES_POPCNT uint32_t CountPopcnt(const uint64_t* a, uint32_t words) {
  return Loops::Count(a, words);
}
TILES_POPCNT [[gnu::flatten]] uint32_t CountEachPopcnt(const uint64_t* a, const uint64_t* sets,
                                                       uint32_t words, const uint32_t* items,
                                                       uint32_t n, uint64_t enough,
                                                       uint32_t* counts) {
  return CountEachWith<Loops::CountAnd>(a, sets, words, items, n, enough, counts);
}
#undef TILES_POPCNT

// Eight words a step with the vector popcount; the loads and stores of the last step are
// masked to the words left, so that short sets, as deep levels hold, need no scalar tail.
#define TILES_VPOPCNT [[gnu::target("avx512f,avx512vpopcntdq")]]
TILES_VPOPCNT inline uint32_t Sum(__m512i lanes) {
  alignas(64) uint64_t each[8];
  _mm512_store_si512(each, lanes);
  uint64_t sum = 0;
  for (uint64_t lane : each) sum += lane;
  return static_cast<uint32_t>(sum);
}
using wordlanes::Lanes;
using wordlanes::Load;
TILES_VPOPCNT uint32_t AndCountVpopcnt(const uint64_t* a, const uint64_t* b, uint64_t* out,
                                       uint32_t words) {
  __m512i sum = _mm512_setzero_si512();
  for (uint32_t w = 0; w < words; w += 8) {
    const __mmask8 lanes = Lanes(words - w);
    const __m512i both = _mm512_and_si512(Load(a + w, lanes), Load(b + w, lanes));
    wordlanes::Store(out + w, lanes, both);
    sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(both));
  }
  return Sum(sum);
}
TILES_VPOPCNT uint32_t CountAndVpopcnt(const uint64_t* a, const uint64_t* b, uint32_t words) {
  __m512i sum = _mm512_setzero_si512();
  for (uint32_t w = 0; w < words; w += 8) {
    const __mmask8 lanes = Lanes(words - w);
    const __m512i both = _mm512_and_si512(Load(a + w, lanes), Load(b + w, lanes));
    sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(both));
  }
  return Sum(sum);
}
TILES_VPOPCNT uint32_t CountVpopcnt(const uint64_t* a, uint32_t words) {
  __m512i sum = _mm512_setzero_si512();
  for (uint32_t w = 0; w < words; w += 8)
    sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(Load(a + w, Lanes(words - w))));
  return Sum(sum);
}
TILES_VPOPCNT [[gnu::flatten]] uint32_t CountEachVpopcnt(const uint64_t* a,
                                                         const uint64_t* sets, uint32_t words,
                                                         const uint32_t* items, uint32_t n,
                                                         uint64_t enough, uint32_t* counts) {
  return CountEachWith<CountAndVpopcnt>(a, sets, words, items, n, enough, counts);
}
#undef TILES_VPOPCNT

[[gnu::target("bmi2")]] uint64_t ExtractBmi2(uint64_t value, uint64_t mask) {
  return _pext_u64(value, mask);
}
// The loop and the extraction inlined into one function built with the instruction set.
[[gnu::target("bmi2,popcnt"), gnu::flatten]] uint32_t GatherBmi2(const uint64_t* bits,
                                                                 const uint64_t* mask,
                                                                 uint32_t words, uint64_t* out) {
  return GatherWith<ExtractBmi2>(bits, mask, words, out);
}

bool Runs(LoopBuild build) {
  __builtin_cpu_init();
  const bool popcount = __builtin_cpu_supports("popcnt");
  if (build == LoopBuild::kPopcount) return popcount;
  if (build == LoopBuild::kVector)
    return popcount && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512vpopcntdq");
  return true;
}

Kernels KernelsOf(LoopBuild build) {
  if (build == LoopBuild::kPlain) return kPlain;
  Kernels kernels{AndCountPopcnt, CountAndPopcnt, CountPopcnt, kPlain.gather, CountEachPopcnt};
  if (build == LoopBuild::kVector)
    kernels = {AndCountVpopcnt, CountAndVpopcnt, CountVpopcnt, kPlain.gather, CountEachVpopcnt};
  if (__builtin_cpu_supports("bmi2")) kernels.gather = GatherBmi2;
  return kernels;
}
#else
bool Runs(LoopBuild build) { return build == LoopBuild::kPlain; }
Kernels KernelsOf(LoopBuild) { return kPlain; }
#endif

Kernels& Use() {
  static Kernels kernels = KernelsOf(BestBuild());
  return kernels;
}

}  // namespace

uint32_t AndCount(const uint64_t* a, const uint64_t* b, uint64_t* out, uint32_t words) {
  return Use().andCount(a, b, out, words);
}

uint32_t CountAnd(const uint64_t* a, const uint64_t* b, uint32_t words) {
  return Use().countAnd(a, b, words);
}

uint32_t Count(const uint64_t* a, uint32_t words) { return Use().count(a, words); }

uint32_t CountAndEach(const uint64_t* a, const uint64_t* sets, uint32_t words,
                      const uint32_t* items, uint32_t n, uint64_t enough, uint32_t* counts) {
  return Use().countEach(a, sets, words, items, n, enough, counts);
}

uint32_t Gather(const uint64_t* bits, const uint64_t* mask, uint32_t words, uint64_t* out) {
  return Use().gather(bits, mask, words, out);
}

LoopBuild BestBuild() {
  for (const LoopBuild build : {LoopBuild::kVector, LoopBuild::kPopcount})
    if (Runs(build)) return build;
  return LoopBuild::kPlain;
}

bool UseBuild(LoopBuild build) {
  if (!Runs(build)) return false;
  Use() = KernelsOf(build);
  return true;
}

}  // namespace bitrows
