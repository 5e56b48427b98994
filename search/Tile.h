#pragma once
#include <cstdint>
#include <vector>

// A tile kept for the top-k selection: its items in search order.
struct Tile {
  std::vector<uint32_t> items;
  uint32_t length = 0;
  uint32_t support = 0;
  uint64_t area = 0;
  std::vector<uint32_t> rows;  // ascending; kept only when the sink wants rows
};

// Tile order: by area, then by length^2 + support^2 (32-bit, wrapping), then by items.
bool TileLowerThan(const Tile& x, const Tile& y);
