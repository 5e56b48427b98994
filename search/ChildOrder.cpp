#include "search/ChildOrder.h"

#include <algorithm>
#include <numeric>

void ChildOrder::Reset(uint32_t most) {
  identity.resize(most);
  std::iota(identity.begin(), identity.end(), 0u);
  order.resize(most);
  sorter = ArrayUtils::MergeSorter(most);
}

void ChildOrder::Release() { sorter = ArrayUtils::MergeSorter(); }

const uint32_t* ChildOrder::Sort(uint32_t* supports, uint32_t n) {
  std::copy_n(identity.begin(), n, order.begin());
  sorter.SortDesc(supports, n, order.data());
  return order.data();
}
