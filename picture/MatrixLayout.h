#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "picture/PictureData.h"

// A greedy reordering of rows and items that puts each tile, best first, in as few contiguous
// blocks as it can: the best tile's rows and items lead, then the next tile's new ones, ...;
// what no tile covers follows.
struct MatrixLayout {
  std::vector<uint32_t> rowAt;         // position -> row
  std::vector<uint32_t> itemAt;        // position -> item
  std::vector<uint32_t> rowPosition;   // row -> position
  std::vector<uint32_t> itemPosition;  // item -> position
};

MatrixLayout ArrangeMatrix(const PictureData& data);

// The order of `count` elements given the element lists of the tiles, best first: by the first
// tile listing an element; within the elements first listed by tile k those also in tile k+1
// go last, next to that tile's own block, and so on for the later tiles; elements of no tile
// follow by `restOrder` (a permutation of all elements, of which the uncovered ones are taken).
std::vector<uint32_t> GreedyOrder(uint32_t count,
                                  const std::vector<std::span<const uint32_t>>& tileElements,
                                  std::span<const uint32_t> restOrder);
