#pragma once
#include <array>
#include <cstdint>

// Lookup tables over the 256 byte values, shared by the bitmap item sets so that counting
// and selecting items take one look-up per byte instead of a loop over its bits.
namespace bytetables {

using PositionTable = std::array<std::array<uint8_t, 8>, 256>;

constexpr std::array<uint8_t, 256> MakeBitCounts() {
  std::array<uint8_t, 256> counts{};
  for (uint32_t b = 0; b < 256; ++b) {
    for (uint32_t bit = 0; bit < 8; ++bit) counts[b] += (b >> bit) & 1;
  }
  return counts;
}

// Row b lists the positions 1..8 of b's set bits, ascending, padded with 0. Position 1 is
// bit 7 when `highFirst`, else bit 0.
constexpr PositionTable MakePositions(bool highFirst) {
  PositionTable table{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t next = 0;
    for (uint32_t p = 1; p <= 8; ++p) {
      const uint32_t bit = highFirst ? 8 - p : p - 1;
      if ((b >> bit) & 1) table[b][next++] = static_cast<uint8_t>(p);
    }
  }
  return table;
}

inline constexpr std::array<uint8_t, 256> kBitCount = MakeBitCounts();
inline constexpr PositionTable kPositionsHighFirst = MakePositions(true);
inline constexpr PositionTable kPositionsLowFirst = MakePositions(false);

}  // namespace bytetables
