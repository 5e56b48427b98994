#pragma once
#include <cstdint>

namespace ArrayUtils {

// Prepares process-wide scratch buffers for a series of merge sorts of up to n values.
void InitMergeSort(uint32_t n, bool withCarry);
void CleanUpMergeSort();
// Descending merge sort; `carry` follows the same permutation. Equal values end up in the
// reverse of their input order.
void MSortDesc(uint32_t* values, uint32_t n, uint32_t* carry);
// Ascending quicksorts over the inclusive range lo..hi.
void QSortAsc(uint32_t* values, int32_t lo, int32_t hi);
void QSortAscWithCarry(uint32_t* values, int32_t lo, int32_t hi, uint32_t* carry);

}  // namespace ArrayUtils
