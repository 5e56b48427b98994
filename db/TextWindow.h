#pragma once
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The bytes of a 64-byte window of text by the classes a line of numbers holds: bit i stands
// for byte i. Every x86-64 has SSE2; elsewhere the bytes are looked at one by one.
struct TextWindow {
  uint64_t digits = 0;
  uint64_t blanks = 0;   // ' ' and '\t'
  uint64_t feeds = 0;    // '\n'
  uint64_t returns = 0;  // '\r'
};

// Classifies the 64 bytes from `p`, which must all be readable.
inline TextWindow ClassifyWindow(const char* p) {
  TextWindow window;
#if defined(__SSE2__)
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    // Digits are the bytes whose distance above '0' is at most 9, counted without sign.
    const __m128i above = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(9)), above);
    const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    auto bits = [&](__m128i mask) {
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(mask))) << (16 * k);
    };
    window.digits |= bits(digits);
    window.blanks |= bits(blanks);
    window.feeds |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    window.returns |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
  }
#else
  for (int i = 0; i < 64; ++i) {
    const char c = p[i];
    const uint64_t bit = uint64_t{1} << i;
    if (c >= '0' && c <= '9') window.digits |= bit;
    if (c == ' ' || c == '\t') window.blanks |= bit;
    if (c == '\n') window.feeds |= bit;
    if (c == '\r') window.returns |= bit;
  }
#endif
  return window;
}
