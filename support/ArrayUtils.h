#pragma once
#include <cstdint>
#include <vector>

namespace ArrayUtils {

// Descending merge sort; `carry` follows the same permutation. Equal values end up in the
// reverse of their input order. The sorter owns its scratch, sized once for sorts of up to
// `capacity` values, so a series of sorts does not allocate and sorters on different
// threads share nothing.
class MergeSorter {
 public:
  explicit MergeSorter(uint32_t capacity = 0);
  // Throws when n exceeds what the scratch was sized for.
  void SortDesc(uint32_t* values, uint32_t n, uint32_t* carry);

 private:
  std::vector<uint32_t> leftValues;
  std::vector<uint32_t> leftCarry;
};

// One sort with scratch of its own.
void MSortDesc(uint32_t* values, uint32_t n, uint32_t* carry);
// Ascending quicksorts over the inclusive range lo..hi.
void QSortAsc(uint32_t* values, int32_t lo, int32_t hi);
void QSortAscWithCarry(uint32_t* values, int32_t lo, int32_t hi, uint32_t* carry);

}  // namespace ArrayUtils
