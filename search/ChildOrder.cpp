#include "search/ChildOrder.h"

#include <functional>

#include "support/ArrayUtils.h"

void ChildOrder::Reset(uint32_t most) {
  keys.resize(most);
  order.resize(most);
}

void ChildOrder::Release() {
  keys = {};
  order = {};
}

const uint32_t* ChildOrder::Sort(uint32_t* supports, uint32_t n) {
  // Children come about in their parent's order, by falling support, so they are nearly
  // sorted already; the keys are distinct, so any sort gives this one order.
  for (uint32_t k = 0; k < n; ++k) keys[k] = uint64_t{supports[k]} << 32 | k;
  ArrayUtils::SortNearlySorted(keys.begin(), keys.begin() + n, std::greater<>());
  for (uint32_t k = 0; k < n; ++k) {
    supports[k] = static_cast<uint32_t>(keys[k] >> 32);
    order[k] = static_cast<uint32_t>(keys[k]);
  }
  return order.data();
}
