#pragma once
// Eight-word steps over runs of 64-bit words for kernels built with AVX-512: the loads and
// stores of a run's last step are masked to the words left, so short runs need no scalar tail.
// x86-64 with GCC or Clang only.
#include <immintrin.h>

#include <cstdint>

namespace wordlanes {

[[gnu::target("avx512f")]] inline __mmask8 Lanes(uint32_t left) {
  return left >= 8 ? __mmask8{0xff} : static_cast<__mmask8>((1u << left) - 1);
}
[[gnu::target("avx512f")]] inline __m512i Load(const uint64_t* words, __mmask8 lanes) {
  return _mm512_maskz_loadu_epi64(lanes, words);
}
[[gnu::target("avx512f")]] inline void Store(uint64_t* words, __mmask8 lanes, __m512i value) {
  _mm512_mask_storeu_epi64(words, lanes, value);
}

}  // namespace wordlanes
