#include "support/ArrayUtils.h"

#include <string>
#include <utility>

namespace ArrayUtils {

namespace {

// The longest left run when sorting n values.
uint32_t BufferEntries(uint32_t n) { return (uint32_t)(((uint64_t)n + 1) / 2); }

void Merge(uint32_t* values, uint32_t* carry, uint32_t lo, uint32_t mid, uint32_t hi,
           uint32_t* leftValues, uint32_t* leftCarry) {
  const uint32_t leftLen = mid - lo + 1;
  for (uint32_t k = 0; k < leftLen; k++) {
    leftValues[k] = values[lo + k];
    leftCarry[k] = carry[lo + k];
  }
  uint32_t l = 0;
  uint32_t r = mid + 1;
  uint32_t out = lo;
  while (l < leftLen && r <= hi) {
    // Taking the right value on equality is what reverses ties.
    if (leftValues[l] > values[r]) {
      values[out] = leftValues[l];
      carry[out] = leftCarry[l];
      l++;
    } else {
      values[out] = values[r];
      carry[out] = carry[r];
      r++;
    }
    out++;
  }
  for (; l < leftLen; l++, out++) {
    values[out] = leftValues[l];
    carry[out] = leftCarry[l];
  }
}

void SortRange(uint32_t* values, uint32_t* carry, uint32_t lo, uint32_t hi,
               uint32_t* leftValues, uint32_t* leftCarry) {
  if (lo >= hi) return;
  const uint32_t mid = (uint32_t)(((uint64_t)lo + hi) / 2);
  SortRange(values, carry, lo, mid, leftValues, leftCarry);
  SortRange(values, carry, mid + 1, hi, leftValues, leftCarry);
  Merge(values, carry, lo, mid, hi, leftValues, leftCarry);
}

template <bool withCarry>
void QuickSort(uint32_t* values, int32_t lo, int32_t hi, uint32_t* carry) {
  while (lo < hi) {
    int32_t pivotPos = (int32_t)(((int64_t)lo + hi) / 2);
    const uint32_t pivot = values[pivotPos];
    int32_t i = lo;
    int32_t j = hi;
    while (i < j) {
      while (i < pivotPos && values[i] < pivot) i++;
      while (j > pivotPos && values[j] > pivot) j--;
      if (i == j) break;
      std::swap(values[i], values[j]);
      if constexpr (withCarry) std::swap(carry[i], carry[j]);
      // The pivot value moved; follow it so the partition stays around it. The side that
      // did not hold the pivot now holds a settled value and moves on.
      if (i == pivotPos) {
        pivotPos = j;
        i++;
      } else if (j == pivotPos) {
        pivotPos = i;
        j--;
      } else {
        i++;
        j--;
      }
    }
    // Recurse into the left part, iterate on the right one.
    QuickSort<withCarry>(values, lo, pivotPos - 1, carry);
    lo = pivotPos + 1;
  }
}

}  // namespace

MergeSorter::MergeSorter(uint32_t capacity)
    : leftValues(BufferEntries(capacity)), leftCarry(BufferEntries(capacity)) {}

void MergeSorter::SortDesc(uint32_t* values, uint32_t n, uint32_t* carry) {
  if (n == 0) return;
  if (BufferEntries(n) > leftValues.size())
    throw std::string("ArrayUtils::MergeSorter - We need a bigger boat!");
  SortRange(values, carry, 0, n - 1, leftValues.data(), leftCarry.data());
}

void MSortDesc(uint32_t* values, uint32_t n, uint32_t* carry) {
  MergeSorter(n).SortDesc(values, n, carry);
}

void QSortAsc(uint32_t* values, int32_t lo, int32_t hi) {
  QuickSort<false>(values, lo, hi, nullptr);
}

void QSortAscWithCarry(uint32_t* values, int32_t lo, int32_t hi, uint32_t* carry) {
  QuickSort<true>(values, lo, hi, carry);
}

}  // namespace ArrayUtils
