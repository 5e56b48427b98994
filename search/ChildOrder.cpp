#include "search/ChildOrder.h"

#include <algorithm>
#include <functional>

void ChildOrder::Reset(uint32_t most) {
  keys.resize(most);
  order.resize(most);
}

void ChildOrder::Release() {
  keys = {};
  order = {};
}

const uint32_t* ChildOrder::Sort(uint32_t* supports, uint32_t n) {
  // The keys are distinct, so any sort gives this one order; measured on mushroom, children
  // are too far from their parent's order for sorting by insertion.
  for (uint32_t k = 0; k < n; ++k) keys[k] = uint64_t{supports[k]} << 32 | k;
  std::sort(keys.begin(), keys.begin() + n, std::greater<>());
  for (uint32_t k = 0; k < n; ++k) {
    supports[k] = static_cast<uint32_t>(keys[k] >> 32);
    order[k] = static_cast<uint32_t>(keys[k]);
  }
  return order.data();
}
