#include "search/RowCounters.h"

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

bool AnyAtLeastWords(const Planes& at, const uint64_t* rows, uint64_t least) {
  for (uint32_t w = 0; w < at.words; ++w) {
    if (rows[w] == 0) continue;
    // Compare every row's count with `least` from the highest bit down.
    uint64_t greater = 0;
    uint64_t equal = ~uint64_t{0};
    for (uint32_t p = at.planes; p-- > 0;) {
      const uint64_t plane = *at.At(p, w);
      if ((least >> p) & 1) {
        equal &= plane;
      } else {
        greater |= equal & plane;
        equal &= ~plane;
      }
    }
    if ((greater | equal) & rows[w]) return true;
  }
  return false;
}

// The same eight words a step; every plane is visited, as a step's carries seldom all end.
#ifdef TILES_X86_DISPATCH
#define TILES_AVX512 [[gnu::target("avx512f")]]
using wordlanes::Lanes;
using wordlanes::Load;
using wordlanes::Store;

TILES_AVX512 inline void CarryWide(const Planes& at, uint32_t w, __mmask8 lanes, uint32_t from,
                                   __m512i carry) {
  for (uint32_t p = from; p < at.planes; ++p) {
    uint64_t* plane = at.At(p, w);
    const __m512i now = Load(plane, lanes);
    Store(plane, lanes, _mm512_xor_si512(now, carry));
    carry = _mm512_and_si512(now, carry);
  }
}

TILES_AVX512 void AddWide(const Planes& at, const uint64_t* rows) {
  for (uint32_t w = 0; w < at.words; w += 8) {
    const __mmask8 lanes = Lanes(at.words - w);
    CarryWide(at, w, lanes, 0, Load(rows + w, lanes));
  }
}

TILES_AVX512 void AddTwoWide(const Planes& at, const uint64_t* a, const uint64_t* b) {
  for (uint32_t w = 0; w < at.words; w += 8) {
    const __mmask8 lanes = Lanes(at.words - w);
    const __m512i x = Load(a + w, lanes);
    const __m512i y = Load(b + w, lanes);
    const __m512i first = Load(at.At(0, w), lanes);
    const __m512i either = _mm512_xor_si512(x, y);
    Store(at.At(0, w), lanes, _mm512_xor_si512(first, either));
    CarryWide(at, w, lanes, 1,
              _mm512_or_si512(_mm512_and_si512(first, either), _mm512_and_si512(x, y)));
  }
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
    const __m512i held = Load(rows + w, lanes);
    __m512i greater = _mm512_setzero_si512();
    __m512i equal = _mm512_set1_epi64(-1);
    for (uint32_t p = at.planes; p-- > 0;) {
      const __m512i plane = Load(at.At(p, w), lanes);
      if ((least >> p) & 1) {
        equal = _mm512_and_si512(equal, plane);
      } else {
        greater = _mm512_or_si512(greater, _mm512_and_si512(equal, plane));
        equal = ~plane & equal;
      }
    }
    if (_mm512_test_epi64_mask(_mm512_or_si512(greater, equal), held) != 0) return true;
  }
  return false;
}
#undef TILES_AVX512
#endif

// The versions in use, picked once from what the processor offers.
struct Kernels {
  void (*add)(const Planes&, const uint64_t*);
  void (*addTwo)(const Planes&, const uint64_t*, const uint64_t*);
  void (*subtract)(const Planes&, const uint64_t*);
  bool (*anyAtLeast)(const Planes&, const uint64_t*, uint64_t);
};

bool Runs(LoopBuild build) {
#ifdef TILES_X86_DISPATCH
  __builtin_cpu_init();
  if (build == LoopBuild::kVector) return __builtin_cpu_supports("avx512f");
#endif
  return build != LoopBuild::kVector;
}

Kernels KernelsOf(LoopBuild build) {
#ifdef TILES_X86_DISPATCH
  if (build == LoopBuild::kVector) return {AddWide, AddTwoWide, SubtractWide, AnyAtLeastWide};
#endif
  return {AddWords, AddTwoWords, SubtractWords, AnyAtLeastWords};
}

Kernels& Use() {
  static Kernels kernels = KernelsOf(RowCounters::BestBuild());
  return kernels;
}

}  // namespace

void RowCounters::Reset(uint32_t numWords, uint32_t most) {
  words = numWords;
  planes = static_cast<uint32_t>(std::bit_width(most));
  counts.assign(static_cast<size_t>(words) * planes, 0);
}

void RowCounters::Add(const uint64_t* rows) { Use().add(View(), rows); }

void RowCounters::AddTwo(const uint64_t* a, const uint64_t* b) {
  if (planes < 2) {
    Add(a);
    return Add(b);
  }
  Use().addTwo(View(), a, b);
}

void RowCounters::Subtract(const uint64_t* rows) { Use().subtract(View(), rows); }

bool RowCounters::AnyAtLeast(const uint64_t* rows, uint64_t least) {
  if (planes < 64 && least >> planes != 0) return false;
  return Use().anyAtLeast(View(), rows, least);
}

LoopBuild RowCounters::BestBuild() {
  return Runs(LoopBuild::kVector) ? LoopBuild::kVector : LoopBuild::kPlain;
}

bool RowCounters::UseBuild(LoopBuild build) {
  if (!Runs(build)) return false;
  Use() = KernelsOf(build);
  return true;
}
