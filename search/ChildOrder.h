#pragma once
#include <cstdint>
#include <vector>

// The order a node's children are walked in: by descending support, equal supports the later
// child first.
class ChildOrder {
 public:
  // Room for up to `most` children.
  void Reset(uint32_t most);
  void Release();
  // Sorts the n supports descending; returns, per new position, the child's old one.
  const uint32_t* Sort(uint32_t* supports, uint32_t n);

 private:
  std::vector<uint64_t> keys;  // support, then position: one key orders both
  std::vector<uint32_t> order;
};
