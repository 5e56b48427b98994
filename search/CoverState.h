#pragma once
#include <cstdint>
#include <span>
#include <vector>

class Database;

// Which cells (row, item) of a database earlier tiles cover, for picking tiles that cover
// the most cells left. A tile's items are in each of its rows, so a row needs only its
// length and the few items covered in it.
class CoverState {
 public:
  explicit CoverState(const Database& database);
  // Cells of the tile (`items` as item codes, `rows` ascending) that no earlier tile covers;
  // any count up to `beat` once the tile cannot cover more than `beat`.
  uint64_t NewCells(std::span<const uint32_t> items, std::span<const uint32_t> rows,
                    uint64_t beat);
  // Marks the tile's cells covered; returns how many were not before.
  uint64_t Cover(std::span<const uint32_t> items, std::span<const uint32_t> rows);
  // Uncovered cells of these rows: the most any tile within them can cover.
  uint64_t UncoveredIn(std::span<const uint32_t> rows) const;

 private:
  void SortedItems(std::span<const uint32_t> items);

  std::vector<std::vector<uint32_t>> coveredCodes;  // per row, ascending
  std::vector<uint32_t> uncovered;                  // per row
  std::vector<uint32_t> sorted;
  std::vector<uint32_t> merged;
};
