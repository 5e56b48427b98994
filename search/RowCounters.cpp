#include "search/RowCounters.h"

#include <bit>
#include <cstddef>

void RowCounters::Reset(uint32_t numWords, uint32_t most) {
  words = numWords;
  planes = static_cast<uint32_t>(std::bit_width(most));
  counts.assign(static_cast<size_t>(words) * planes, 0);
}

[[gnu::always_inline]] inline void RowCounters::Carry(uint64_t* plane, uint32_t from,
                                                     uint64_t carry) const {
  for (uint32_t p = from; p < planes && carry != 0; ++p) {
    const uint64_t next = plane[p] & carry;
    plane[p] ^= carry;
    carry = next;
  }
}

void RowCounters::Add(const uint64_t* rows) {
  for (uint32_t w = 0; w < words; ++w) Carry(&counts[static_cast<size_t>(w) * planes], 0, rows[w]);
}

void RowCounters::AddTwo(const uint64_t* a, const uint64_t* b) {
  if (planes < 2) {
    Add(a);
    return Add(b);
  }
  for (uint32_t w = 0; w < words; ++w) {
    uint64_t* plane = &counts[static_cast<size_t>(w) * planes];
    // A row in both carries its 2 to plane 1 at once; one in either adds 1 at plane 0, which
    // can carry only where the other did not.
    const uint64_t either = a[w] ^ b[w];
    const uint64_t carry = (plane[0] & either) | (a[w] & b[w]);
    plane[0] ^= either;
    Carry(plane, 1, carry);
  }
}

void RowCounters::Subtract(const uint64_t* rows) {
  for (uint32_t w = 0; w < words; ++w) {
    uint64_t* plane = &counts[static_cast<size_t>(w) * planes];
    uint64_t borrow = rows[w];
    for (uint32_t p = 0; p < planes && borrow != 0; ++p) {
      const uint64_t next = ~plane[p] & borrow;
      plane[p] ^= borrow;
      borrow = next;
    }
  }
}

bool RowCounters::AnyAtLeast(const uint64_t* rows, uint64_t least) const {
  if (planes < 64 && least >> planes != 0) return false;
  for (uint32_t w = 0; w < words; ++w) {
    if (rows[w] == 0) continue;
    const uint64_t* plane = &counts[static_cast<size_t>(w) * planes];
    // Compare every row's count with `least` from the highest bit down.
    uint64_t greater = 0;
    uint64_t equal = ~uint64_t{0};
    for (uint32_t p = planes; p-- > 0;) {
      if ((least >> p) & 1) {
        equal &= plane[p];
      } else {
        greater |= equal & plane[p];
        equal &= ~plane[p];
      }
    }
    if ((greater | equal) & rows[w]) return true;
  }
  return false;
}
