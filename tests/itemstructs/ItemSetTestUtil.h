#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "itemstructs/ItemSet.h"

namespace itemsettest {

// Alphabet length given to bitmap arrays built by Make; the other representations ignore it.
constexpr uint32_t kAlphabet = 70;

inline std::unique_ptr<ItemSet> Make(ItemSetType type, const std::vector<uint32_t>& values,
                                     uint32_t alphabet = kAlphabet, uint32_t usage = 0,
                                     uint32_t support = 1) {
  return std::unique_ptr<ItemSet>(ItemSet::Create(type, values.data(),
                                                  static_cast<uint32_t>(values.size()),
                                                  alphabet, usage, support));
}

inline std::vector<uint32_t> Values(const ItemSet& set) {
  std::unique_ptr<uint32_t[]> values(set.GetValues());
  return std::vector<uint32_t>(values.get(), values.get() + set.GetLength());
}

inline std::vector<uint32_t> Range(uint32_t from, uint32_t to) {
  std::vector<uint32_t> values;
  for (uint32_t v = from; v < to; ++v) values.push_back(v);
  return values;
}

}  // namespace itemsettest
