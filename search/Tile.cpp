#include "search/Tile.h"

#include <algorithm>

bool TileLowerThan(const Tile& x, const Tile& y) {
  if (x.area != y.area) return x.area < y.area;
  // Wrapping on purpose: the order of stored top-k files depends on it.
  const uint32_t xSquares = x.length * x.length + x.support * x.support;
  const uint32_t ySquares = y.length * y.length + y.support * y.support;
  if (xSquares != ySquares) return xSquares < ySquares;
  return std::lexicographical_compare(x.items.begin(), x.items.end(), y.items.begin(),
                                      y.items.end());
}
