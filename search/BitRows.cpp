/*
 * Intersects, counts and packs bit sets held as arrays of 64-bit words, with loops chosen at run
 * time for the processor. The algorithms stand once, in Loops and the templates ending in With;
 * wrappers compile them for particular instruction sets, and a Kernels table holds one function
 * pointer per operation. The public functions call through Use(), which fills that table on first
 * use with the best build, and UseBuild replaces it. All builds give the same results and differ
 * in speed and in StepWords.
 */
#include "search/BitRows.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "search/WordLanes.h"
// Defined only for x86-64 with a GNU-compatible compiler; elsewhere the plain build is the only
// one that Runs accepts.
#define TILES_X86_DISPATCH 1
#endif

namespace bitrows {

namespace {

// The loops, written once; each is inlined into a plain and a popcount-instruction build.
struct Loops {
  // `out` may be `a` or `b` itself, as each word is read before it is written. Forced inlining
  // lets the body take on the instruction set of the wrapper that calls it.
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

// Collects the bits of `value` at the mask's set positions into the lowest bits of the result.
// Each round takes the lowest mask bit and then clears it: value 0b1100 with mask 0b1010 reads bit
// 1 (0) and bit 3 (1) and gives 0b10.
uint64_t ExtractPortable(uint64_t value, uint64_t mask) {
  uint64_t packed = 0;
  uint32_t k = 0;
  for (; mask != 0; mask &= mask - 1, ++k)
    packed |= ((value >> std::countr_zero(mask)) & 1) << k;
  return packed;
}

// Word by word of the mask, across all sets: every set's bits of one mask word land at the
// same place of its packed set, so the only branch, whether they run into the next packed
// word, is taken once for all sets. Each packed word is stored before it is or-ed into.
template <uint64_t (*Extract)(uint64_t, uint64_t)>
void GatherEachWith(const uint64_t* sets, uint32_t stride, uint32_t n,
                    const GatherMask::Word* mask, uint32_t maskWords, uint32_t packedWords,
                    uint64_t* out, uint32_t* counts) {
  uint32_t at = 0;      // the packed word being filled
  uint32_t filled = 0;  // its bits so far, below 64
  // The counts are added up per mask word below, so they must start at zero; an empty mask leaves
  // them there and `out` untouched.
  std::fill_n(counts, n, 0);
  for (uint32_t m = 0; m < maskWords; ++m) {
    // Points at this mask word's place in the first set; set k has it k * stride words further on.
    const uint64_t* from = sets + mask[m].at;
    const uint64_t bits = mask[m].bits;
    const uint32_t width = static_cast<uint32_t>(std::popcount(bits));
    uint64_t* to = out + at;
    const size_t in = stride;
    const size_t step = packedWords;
    // Starting a fresh packed word assigns instead of or-ing, so `out` need not be cleared
    // beforehand.
    if (filled == 0) {
      for (uint32_t k = 0; k < n; ++k) {
        const uint64_t packed = Extract(from[k * in], bits);
        counts[k] += static_cast<uint32_t>(std::popcount(packed));
        to[k * step] = packed;
      }
    } else if (filled + width <= 64) {
      // Still fits into the current word. With 40 bits filled and 24 more the word is exactly
      // full, so `at` moves on and `filled` returns to 0.
      for (uint32_t k = 0; k < n; ++k) {
        const uint64_t packed = Extract(from[k * in], bits);
        counts[k] += static_cast<uint32_t>(std::popcount(packed));
        to[k * step] |= packed << filled;
      }
    } else {
      // The bits run into the next word. With 50 filled and 20 more, the low 14 go to the top of
      // this word and the other 6, packed >> 14, start the next, after which `filled` is 6.
      // `filled` is not 0 here, so the right shift stays below 64.
      for (uint32_t k = 0; k < n; ++k) {
        const uint64_t packed = Extract(from[k * in], bits);
        counts[k] += static_cast<uint32_t>(std::popcount(packed));
        to[k * step] |= packed << filled;
        to[k * step + 1] = packed >> (64 - filled);
      }
    }
    filled += width;
    at += filled / 64;
    filled %= 64;
  }
}

// The kernel is a template argument rather than a function pointer, so that it can be inlined into
// the loop over the sets.
template <uint32_t (*AndCount)(const uint64_t*, const uint64_t*, uint64_t*, uint32_t)>
void AndEachWith(const uint64_t* a, const uint64_t* sets, uint32_t words, uint32_t n,
                 uint64_t* out, uint32_t* counts) {
  for (uint32_t k = 0; k < n; ++k) {
    // Widened before multiplying, so that the offset into a large block of sets does not overflow
    // 32 bits.
    const size_t at = size_t{k} * words;
    counts[k] = AndCount(a, sets + at, out + at, words);
  }
}

// Counts from the last item to the first and stops at the first count that reaches `enough`,
// returning its position, or n when none does. With counts 5, 9, 4 and enough 8, it writes 4, then
// 9, and returns 1; counts[0] is not written. Callers may read only the counts from the returned
// position on.
template <uint32_t (*CountAnd)(const uint64_t*, const uint64_t*, uint32_t)>
uint32_t CountEachWith(const uint64_t* a, const uint64_t* sets, uint32_t words,
                       const uint32_t* items, uint32_t n, uint64_t enough, uint32_t* counts) {
  // Compares before decrementing, so the unsigned k runs from n - 1 down to 0, and n = 0 skips the
  // loop.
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
  void (*gatherEach)(const uint64_t*, uint32_t, uint32_t, const GatherMask::Word*, uint32_t,
                     uint32_t, uint64_t*, uint32_t*);
  uint32_t (*countEach)(const uint64_t*, const uint64_t*, uint32_t, const uint32_t*, uint32_t,
                        uint64_t, uint32_t*);
  void (*andEach)(const uint64_t*, const uint64_t*, uint32_t, uint32_t, uint64_t*, uint32_t*);
  // The number of words one loop step handles, which StepWords() reports: 1 for the scalar loops,
  // 8 for the vector ones.
  uint32_t stepWords;
};

// A compile-time constant, so it is ready even when a static initializer needs it. Its gatherEach
// also serves the other builds on processors without BMI2.
constexpr Kernels kPlain{Loops::AndCount, Loops::CountAnd, Loops::Count,
                         GatherEachWith<ExtractPortable>, CountEachWith<Loops::CountAnd>,
                         AndEachWith<Loops::AndCount>, 1};

#ifdef TILES_X86_DISPATCH
#define TILES_POPCNT [[gnu::target("popcnt")]]
// May be called only where the processor has popcnt, which Runs() checks before KernelsOf() hands
// out the pointer. The same holds for the other wrappers and their instruction sets.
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
// CountEachWith itself carries no target attribute; flatten pulls it and its kernel into this
// function, so that they are compiled with popcnt.
TILES_POPCNT [[gnu::flatten]] uint32_t CountEachPopcnt(const uint64_t* a, const uint64_t* sets,
                                                       uint32_t words, const uint32_t* items,
                                                       uint32_t n, uint64_t enough,
                                                       uint32_t* counts) {
  return CountEachWith<Loops::CountAnd>(a, sets, words, items, n, enough, counts);
}
TILES_POPCNT [[gnu::flatten]] void AndEachPopcnt(const uint64_t* a, const uint64_t* sets,
                                                 uint32_t words, uint32_t n, uint64_t* out,
                                                 uint32_t* counts) {
  AndEachWith<Loops::AndCount>(a, sets, words, n, out, counts);
}
#undef TILES_POPCNT

// Eight words a step with the vector popcount; the loads and stores of the last step are
// masked to the words left, so that short sets, as deep levels hold, need no scalar tail.
#define TILES_VPOPCNT [[gnu::target("avx512f,avx512vpopcntdq")]]
// Adds up the eight lanes by way of memory. The buffer is aligned to 64 bytes because
// _mm512_store_si512 requires it.
TILES_VPOPCNT inline uint32_t Sum(__m512i lanes) {
  alignas(64) uint64_t each[8];
  _mm512_store_si512(each, lanes);
  uint64_t sum = 0;
  for (uint64_t lane : each) sum += lane;
  return static_cast<uint32_t>(sum);
}
using wordlanes::Lanes;
using wordlanes::Load;
// For 11 words the loop takes two steps: the first covers words 0 to 7, the second masks its loads
// and its store to the 3 words left, so nothing past the end of `out` is written.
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
TILES_VPOPCNT [[gnu::flatten]] void AndEachVpopcnt(const uint64_t* a, const uint64_t* sets,
                                                   uint32_t words, uint32_t n, uint64_t* out,
                                                   uint32_t* counts) {
  AndEachWith<AndCountVpopcnt>(a, sets, words, n, out, counts);
}
#undef TILES_VPOPCNT

// Gives the same result as ExtractPortable, with a single instruction instead of a loop over the
// mask bits.
[[gnu::target("bmi2")]] uint64_t ExtractBmi2(uint64_t value, uint64_t mask) {
  return _pext_u64(value, mask);
}
// The loop and the extraction inlined into one function built with the instruction set.
[[gnu::target("bmi2,popcnt"), gnu::flatten]] void GatherEachBmi2(
    const uint64_t* sets, uint32_t stride, uint32_t n, const GatherMask::Word* mask,
    uint32_t maskWords, uint32_t packedWords, uint64_t* out, uint32_t* counts) {
  GatherEachWith<ExtractBmi2>(sets, stride, n, mask, maskWords, packedWords, out, counts);
}

// The explicit __builtin_cpu_init() lets this work even when it is first reached from a static
// initializer.
bool Runs(LoopBuild build) {
  __builtin_cpu_init();
  const bool popcount = __builtin_cpu_supports("popcnt");
  if (build == LoopBuild::kPopcount) return popcount;
  if (build == LoopBuild::kVector)
    return popcount && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512vpopcntdq");
  return true;
}

// Expects a build that Runs() has accepted; BestBuild and UseBuild both see to that.
Kernels KernelsOf(LoopBuild build) {
  if (build == LoopBuild::kPlain) return kPlain;
  Kernels kernels{AndCountPopcnt, CountAndPopcnt, CountPopcnt, kPlain.gatherEach,
                  CountEachPopcnt, AndEachPopcnt, 1};
  // The vector loops count eight words a step.
  if (build == LoopBuild::kVector)
    kernels = {AndCountVpopcnt, CountAndVpopcnt, CountVpopcnt, kPlain.gatherEach,
               CountEachVpopcnt, AndEachVpopcnt, 8};
  // Chosen apart from the build, as BMI2 is a separate processor feature. GatherEachBmi2 also
  // needs popcnt, which every build that gets this far has required.
  if (__builtin_cpu_supports("bmi2")) kernels.gatherEach = GatherEachBmi2;
  return kernels;
}
#else
bool Runs(LoopBuild build) { return build == LoopBuild::kPlain; }
Kernels KernelsOf(LoopBuild) { return kPlain; }
#endif

// The static is initialised once, on the first call, even if several threads arrive together. It
// returns a reference that can be written, so that UseBuild can swap the table.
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

void AndEach(const uint64_t* a, const uint64_t* sets, uint32_t words, uint32_t n, uint64_t* out,
             uint32_t* counts) {
  Use().andEach(a, sets, words, n, out, counts);
}

void GatherMask::Plan(const uint64_t* mask, uint32_t words) {
  held.clear();
  // Leaving out zero words is more than a saving: after a mask word of 64 set bits, a zero word
  // would make GatherEachWith store into the word after the packed set, which belongs to the next
  // set.
  for (uint32_t w = 0; w < words; ++w)
    if (mask[w] != 0) held.push_back({w, mask[w]});
  packedWords = WordsFor(Count(mask, words));
}

// `out` needs n times mask.PackedWords() words, as set k is packed from word k * PackedWords() on.
// Plan must have run on the mask first.
void GatherEach(const uint64_t* sets, uint32_t stride, uint32_t n, const GatherMask& mask,
                uint64_t* out, uint32_t* counts) {
  Use().gatherEach(sets, stride, n, mask.Words().data(),
                   static_cast<uint32_t>(mask.Words().size()), mask.PackedWords(), out, counts);
}

uint32_t StepWords() { return Use().stepWords; }

// Tries the most demanding build first, so the order of the list decides.
LoopBuild BestBuild() {
  for (const LoopBuild build : {LoopBuild::kVector, LoopBuild::kPopcount})
    if (Runs(build)) return build;
  return LoopBuild::kPlain;
}

// Returns false and keeps the current loops when the processor cannot run `build`. The table is
// shared and replaced without a lock, so call this only while no other thread uses these
// functions.
bool UseBuild(LoopBuild build) {
  if (!Runs(build)) return false;
  Use() = KernelsOf(build);
  return true;
}

}  // namespace bitrows
