#pragma once
#include <cstdint>
#include <span>

// A tile as an engine hands it over; the spans are valid only during TileSink::Take.
struct FoundTile {
  // Internal item codes (the database's alphabet values) in the order of the search path.
  std::span<const uint32_t> items;
  uint32_t support = 0;
  uint64_t area = 0;
  // The ascending indexes of the rows holding every item; empty unless the sink wants rows.
  std::span<const uint32_t> rows;
};
