#pragma once
#include <cstdint>
#include <vector>

#include "itemstructs/ItemSet.h"

namespace testcommon {

// The items of a set, ascending, in a form tests can compare and print.
inline std::vector<uint32_t> ItemsOf(const ItemSet* set) {
  std::vector<uint32_t> items(set->GetLength());
  set->GetValuesIn(items.data());
  return items;
}

}  // namespace testcommon
