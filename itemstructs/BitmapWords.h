#pragma once
#include <cstdint>

#include "itemstructs/ByteTables.h"

// Word-level algorithms of the bitmap item sets, over 32-bit words where word w holds the
// items 32w..32w+31. The bit order inside a word is the policy: `HighBitFirst` puts item 0
// of a word in its highest-order bit (fixed bitmaps), `LowBitFirst` in its lowest (bitmap
// arrays). Byte k of a word, in item order, holds the items 8k..8k+7 of that word.
struct HighBitFirst {
  static constexpr uint32_t Bit(uint32_t r) { return 0x80000000u >> r; }
  static constexpr uint32_t Byte(uint32_t word, uint32_t k) { return (word >> (24 - 8 * k)) & 0xFF; }
  // Items r..31 of a word.
  static constexpr uint32_t From(uint32_t r) { return 0xFFFFFFFFu >> r; }
  // Items 0..r of a word.
  static constexpr uint32_t UpTo(uint32_t r) { return 0xFFFFFFFFu << (31 - r); }
  static constexpr const bytetables::PositionTable& positions = bytetables::kPositionsHighFirst;
};

struct LowBitFirst {
  static constexpr uint32_t Bit(uint32_t r) { return 1u << r; }
  static constexpr uint32_t Byte(uint32_t word, uint32_t k) { return (word >> (8 * k)) & 0xFF; }
  static constexpr uint32_t From(uint32_t r) { return 0xFFFFFFFFu << r; }
  static constexpr uint32_t UpTo(uint32_t r) { return 0xFFFFFFFFu >> (31 - r); }
  static constexpr const bytetables::PositionTable& positions = bytetables::kPositionsLowFirst;
};

namespace bitmapwords {

inline uint32_t CountWord(uint32_t word) {
  return bytetables::kBitCount[word & 0xFF] + bytetables::kBitCount[(word >> 8) & 0xFF] +
         bytetables::kBitCount[(word >> 16) & 0xFF] + bytetables::kBitCount[word >> 24];
}

inline uint32_t Count(const uint32_t* words, uint32_t numWords) {
  uint32_t count = 0;
  for (uint32_t w = 0; w < numWords; ++w) count += CountWord(words[w]);
  return count;
}

// Calls f(item) for every item, ascending.
template <class Order, class F>
inline void ForEachItem(const uint32_t* words, uint32_t numWords, F f) {
  for (uint32_t w = 0; w < numWords; ++w) {
    const uint32_t word = words[w];
    if (word == 0) continue;
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t byte = Order::Byte(word, k);
      const uint32_t base = 32 * w + 8 * k - 1;
      for (uint32_t j = 0; j < bytetables::kBitCount[byte]; ++j) f(base + Order::positions[byte][j]);
    }
  }
}

// Offset in its word of the word's smallest (respectively largest) item; the word is not 0.
template <class Order>
inline uint32_t FirstInWord(uint32_t word) {
  uint32_t k = 0;
  while (Order::Byte(word, k) == 0) ++k;
  return 8 * k + Order::positions[Order::Byte(word, k)][0] - 1;
}

template <class Order>
inline uint32_t LastInWord(uint32_t word) {
  uint32_t k = 3;
  while (Order::Byte(word, k) == 0) --k;
  const uint32_t byte = Order::Byte(word, k);
  return 8 * k + Order::positions[byte][bytetables::kBitCount[byte] - 1] - 1;
}

// Smallest item >= from; false when there is none.
template <class Order>
inline bool FirstFrom(const uint32_t* words, uint32_t numWords, uint32_t from, uint32_t& item) {
  uint32_t w = from / 32;
  if (w >= numWords) return false;
  uint32_t word = words[w] & Order::From(from % 32);
  while (word == 0) {
    if (++w == numWords) return false;
    word = words[w];
  }
  item = 32 * w + FirstInWord<Order>(word);
  return true;
}

// Largest item below `below`; false when there is none.
template <class Order>
inline bool LastBelow(const uint32_t* words, uint32_t numWords, uint32_t below, uint32_t& item) {
  if (below == 0 || numWords == 0) return false;
  const uint32_t last = below - 1;
  uint32_t w = last / 32;
  uint32_t word = 0;
  if (w >= numWords) {
    w = numWords - 1;
    word = words[w];
  } else {
    word = words[w] & Order::UpTo(last % 32);
  }
  while (word == 0) {
    if (w-- == 0) return false;
    word = words[w];
  }
  item = 32 * w + LastInWord<Order>(word);
  return true;
}

// The index-th smallest item of a bitmap holding `length` items, scanning from the front or
// from the back; false when no byte answers (index out of range, or `length` is not the
// bitmap's count).
template <class Order>
inline bool Select(const uint32_t* words, uint32_t numWords, uint32_t length, uint32_t index,
                   bool forward, uint32_t& item) {
  if (forward) {
    uint32_t m = 0;
    for (uint32_t w = 0; w < numWords; ++w) {
      for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t byte = Order::Byte(words[w], k);
        const uint32_t count = bytetables::kBitCount[byte];
        if (m + count > index) {
          item = 32 * w + 8 * k + Order::positions[byte][index - m] - 1;
          return true;
        }
        m += count;
      }
    }
    return false;
  }
  uint32_t m = length;
  for (uint32_t w = numWords; w-- > 0;) {
    for (uint32_t k = 4; k-- > 0;) {
      const uint32_t byte = Order::Byte(words[w], k);
      const uint32_t count = bytetables::kBitCount[byte];
      if (count > m) return false;
      m -= count;
      if (m <= index) {
        if (index - m >= count) return false;
        item = 32 * w + 8 * k + Order::positions[byte][index - m] - 1;
        return true;
      }
    }
  }
  return false;
}

// The words become the items 0..n-1 (n at most 32 * numWords).
template <class Order>
inline void Fill(uint32_t* words, uint32_t numWords, uint32_t n) {
  for (uint32_t w = 0; w < numWords; ++w) {
    if (n >= 32 * (w + 1)) {
      words[w] = 0xFFFFFFFFu;
    } else if (n > 32 * w) {
      words[w] = Order::UpTo(n - 32 * w - 1);
    } else {
      words[w] = 0;
    }
  }
}

// Sets (clears) the item's bit; the result is 1 when the bit changed, for the cached count.
template <class Order>
inline uint32_t SetBit(uint32_t* words, uint32_t item) {
  const uint32_t bit = Order::Bit(item % 32);
  const uint32_t changed = (words[item / 32] & bit) == 0 ? 1 : 0;
  words[item / 32] |= bit;
  return changed;
}

template <class Order>
inline uint32_t ClearBit(uint32_t* words, uint32_t item) {
  const uint32_t bit = Order::Bit(item % 32);
  const uint32_t changed = (words[item / 32] & bit) != 0 ? 1 : 0;
  words[item / 32] &= ~bit;
  return changed;
}

template <class Order>
inline bool HasBit(const uint32_t* words, uint32_t item) {
  return (words[item / 32] & Order::Bit(item % 32)) != 0;
}

inline bool Intersect(const uint32_t* a, const uint32_t* b, uint32_t numWords) {
  for (uint32_t w = 0; w < numWords; ++w) {
    if ((a[w] & b[w]) != 0) return true;
  }
  return false;
}

// Whether a holds every item of b.
inline bool Contain(const uint32_t* a, const uint32_t* b, uint32_t numWords) {
  for (uint32_t w = 0; w < numWords; ++w) {
    if ((b[w] & ~a[w]) != 0) return false;
  }
  return true;
}

}  // namespace bitmapwords
