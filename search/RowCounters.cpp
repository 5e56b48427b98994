#include "search/RowCounters.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
#include "search/WordLanes.h"
#define TILES_X86_DISPATCH 1
#endif

namespace {

using Planes = RowCounters::Planes;

// Adds `carry` to the counts of word w from plane `from` up.
inline void Carry(const Planes& at, uint32_t w, uint32_t from, uint64_t carry) {
  for (uint32_t p = from; p < at.planes && carry != 0; ++p) {
    uint64_t& plane = *at.At(p, w);
    const uint64_t next = plane & carry;
    plane ^= carry;
    carry = next;
  }
}

void AddWords(const Planes& at, const uint64_t* rows) {
  for (uint32_t w = 0; w < at.words; ++w) Carry(at, w, 0, rows[w]);
}

void AddTwoWords(const Planes& at, const uint64_t* a, const uint64_t* b) {
  for (uint32_t w = 0; w < at.words; ++w) {
    uint64_t& first = *at.At(0, w);
    // A row in both carries its 2 to plane 1 at once; one in either adds 1 at plane 0, which
    // can carry only where the other did not.
    const uint64_t either = a[w] ^ b[w];
    const uint64_t carry = (first & either) | (a[w] & b[w]);
    first ^= either;
    Carry(at, w, 1, carry);
  }
}

void CountWords(const Planes& at, const uint64_t* sets, uint32_t n) {
  std::fill_n(at.counts, std::size_t{at.planes} * at.words, 0);
  const auto set = [&](uint32_t k) { return sets + std::size_t{k} * at.words; };
  uint32_t k = 0;
  if (at.planes >= 2)
    for (; k + 1 < n; k += 2) AddTwoWords(at, set(k), set(k + 1));
  for (; k < n; ++k) AddWords(at, set(k));
}

void SubtractWords(const Planes& at, const uint64_t* rows) {
  for (uint32_t w = 0; w < at.words; ++w) {
    uint64_t borrow = rows[w];
    for (uint32_t p = 0; p < at.planes && borrow != 0; ++p) {
      uint64_t& plane = *at.At(p, w);
      const uint64_t next = ~plane & borrow;
      plane ^= borrow;
      borrow = next;
    }
  }
}

// A count reaches `least` where adding 2^planes - least to it carries out of the top plane:
// one majority per plane, the added number's bits as all-ones or all-zeros words, and no
// branch on them. 1 <= least < 2^planes here.
uint64_t AddedBits(uint64_t least, uint32_t planes, uint32_t p) {
  return uint64_t{0} - (((uint64_t{1} << planes) - least) >> p & 1);
}

bool AnyAtLeastWords(const Planes& at, const uint64_t* rows, uint64_t least) {
  for (uint32_t w = 0; w < at.words; ++w) {
    if (rows[w] == 0) continue;
    uint64_t carry = 0;
    for (uint32_t p = 0; p < at.planes; ++p) {
      const uint64_t plane = *at.At(p, w);
      const uint64_t added = AddedBits(least, at.planes, p);
      carry = (plane & carry) | (added & (plane | carry));
    }
    if (carry & rows[w]) return true;
  }
  return false;
}

// The same eight words a step; every plane is visited, as a step's carries seldom all end.
#ifdef TILES_X86_DISPATCH
#define TILES_AVX512 [[gnu::target("avx512f")]]
using wordlanes::Lanes;
using wordlanes::Load;
using wordlanes::Store;

// Adds `carry` to the counts in `plane`, from plane `from` up.
template <uint32_t P>
TILES_AVX512 inline void CarryWide(__m512i (&plane)[P], uint32_t from, __m512i carry) {
  for (uint32_t p = from; p < P; ++p) {
    const __m512i next = _mm512_and_si512(plane[p], carry);
    plane[p] = _mm512_xor_si512(plane[p], carry);
    carry = next;
  }
}

// The counts of eight words of rows in registers, over all sets, then stored once: P planes.
template <uint32_t P>
TILES_AVX512 void CountStep(const Planes& at, uint32_t w, const uint64_t* sets, uint32_t n) {
  const __mmask8 lanes = Lanes(at.words - w);
  const uint64_t* column = sets + w;
  const std::size_t stride = at.words;
  __m512i plane[P];
  for (__m512i& bits : plane) bits = _mm512_setzero_si512();
  uint32_t k = 0;
  if constexpr (P >= 2) {
    for (; k + 1 < n; k += 2) {
      // Two sets at once: plane 0 keeps the low bit of its own, a's and b's sum, whose carry
      // goes on from plane 1.
      const __m512i a = Load(column + k * stride, lanes);
      const __m512i b = Load(column + (k + 1) * stride, lanes);
      const __m512i carry = _mm512_ternarylogic_epi64(plane[0], a, b, 0xe8);  // majority
      plane[0] = _mm512_ternarylogic_epi64(plane[0], a, b, 0x96);              // a ^ b ^ c
      CarryWide(plane, 1, carry);
    }
  }
  for (; k < n; ++k) CarryWide(plane, 0, Load(column + k * stride, lanes));
  for (uint32_t p = 0; p < P; ++p) Store(at.At(p, w), lanes, plane[p]);
}

// Counters of up to kMostWidePlanes planes are kept in registers; more, as a level of
// thousands of candidates needs, are counted by the plain loops.
constexpr uint32_t kMostWidePlanes = 12;

template <uint32_t P>
TILES_AVX512 void CountWideWith(const Planes& at, const uint64_t* sets, uint32_t n) {
  if (at.planes != P) {
    if constexpr (P < kMostWidePlanes) return CountWideWith<P + 1>(at, sets, n);
    return CountWords(at, sets, n);
  }
  for (uint32_t w = 0; w < at.words; w += 8) CountStep<P>(at, w, sets, n);
}

TILES_AVX512 void CountWide(const Planes& at, const uint64_t* sets, uint32_t n) {
  CountWideWith<1>(at, sets, n);
}

TILES_AVX512 void SubtractWide(const Planes& at, const uint64_t* rows) {
  for (uint32_t w = 0; w < at.words; w += 8) {
    const __mmask8 lanes = Lanes(at.words - w);
    __m512i borrow = Load(rows + w, lanes);
    for (uint32_t p = 0; p < at.planes; ++p) {
      uint64_t* plane = at.At(p, w);
      const __m512i now = Load(plane, lanes);
      Store(plane, lanes, _mm512_xor_si512(now, borrow));
      borrow = ~now & borrow;  // not _mm512_andnot_si512, which GCC 12 warns about
    }
  }
}

TILES_AVX512 bool AnyAtLeastWide(const Planes& at, const uint64_t* rows, uint64_t least) {
  for (uint32_t w = 0; w < at.words; w += 8) {
    const __mmask8 lanes = Lanes(at.words - w);
    __m512i carry = _mm512_setzero_si512();
    for (uint32_t p = 0; p < at.planes; ++p) {
      const __m512i added =
          _mm512_set1_epi64(static_cast<long long>(AddedBits(least, at.planes, p)));
      carry = _mm512_ternarylogic_epi64(Load(at.At(p, w), lanes), carry, added, 0xe8);
    }
    if (_mm512_test_epi64_mask(carry, Load(rows + w, lanes)) != 0) return true;
  }
  return false;
}
#undef TILES_AVX512
#endif

// The versions in use, picked once from what the processor offers.
struct Kernels {
  void (*count)(const Planes&, const uint64_t*, uint32_t);
  void (*subtract)(const Planes&, const uint64_t*);
  bool (*anyAtLeast)(const Planes&, const uint64_t*, uint64_t);
};

Kernels KernelsOf(LoopBuild build) {
#ifdef TILES_X86_DISPATCH
  if (build == LoopBuild::kVector) return {CountWide, SubtractWide, AnyAtLeastWide};
#endif
  return {CountWords, SubtractWords, AnyAtLeastWords};
}

Kernels& Use() {
  static Kernels kernels = KernelsOf(RowCounters::BestBuild());
  return kernels;
}

}  // namespace

void RowCounters::Count(const uint64_t* sets, uint32_t n, uint32_t numWords) {
  words = numWords;
  planes = static_cast<uint32_t>(std::bit_width(n));
  // Every count is written.
  counts.resize(static_cast<size_t>(words) * planes);
  Use().count(View(), sets, n);
}

void RowCounters::Subtract(const uint64_t* rows) { Use().subtract(View(), rows); }

bool RowCounters::AnyAtLeast(const uint64_t* rows, uint64_t least) {
  if (planes < 64 && least >> planes != 0) return false;
  return Use().anyAtLeast(View(), rows, least);
}

LoopBuild RowCounters::BestBuild() { return VectorOrPlain(); }

bool RowCounters::UseBuild(LoopBuild build) {
  if (!ProcessorRuns(build)) return false;
  Use() = KernelsOf(build);
  return true;
}
