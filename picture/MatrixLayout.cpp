/*
 * Orders rows and items so that each tile's elements lie close together. GreedyOrder does the work
 * for both sides: it lists the tiles each element belongs to, sorts the covered elements by those
 * lists, and appends the uncovered ones. ArrangeMatrix calls it once per side and stores each
 * order with its inverse, so callers can look up either way.
 */
#include "picture/MatrixLayout.h"

#include <algorithm>
#include <numeric>

namespace {

using TileList = std::vector<uint32_t>;

// Both lists start with the same first tile. Compares which later tiles the elements belong
// to, nearest tile first: belonging to it sorts later, so the element ends up next to that
// tile's block.
bool LaterTilesFirst(const TileList& a, const TileList& b) {
  // Within tile 0 the lists {0}, {0,2}, {0,1} sort in that order, which puts {0,1} right before
  // the elements that start with tile 1. Equal lists compare false both ways, as a sort needs, and
  // the stable sort leaves them in index order.
  for (size_t i = 1;; ++i) {
    if (i == a.size() || i == b.size()) return a.size() < b.size();
    if (a[i] != b[i]) return a[i] > b[i];
  }
}

std::vector<uint32_t> Inverse(const std::vector<uint32_t>& order) {
  std::vector<uint32_t> position(order.size());
  for (uint32_t p = 0; p < order.size(); ++p) position[order[p]] = p;
  return position;
}

// Items of no tile: the most frequent first, so that the dense columns stay near the tiles.
std::vector<uint32_t> ItemsByFrequency(const PictureData& data) {
  std::vector<uint32_t> counts(data.numItems, 0);
  for (const auto& row : data.rows)
    for (uint32_t item : row) ++counts[item];
  std::vector<uint32_t> items(data.numItems);
  std::iota(items.begin(), items.end(), 0u);
  std::stable_sort(items.begin(), items.end(),
                   [&](uint32_t a, uint32_t b) { return counts[a] > counts[b]; });
  return items;
}

}  // namespace

std::vector<uint32_t> GreedyOrder(uint32_t count,
                                  const std::vector<std::span<const uint32_t>>& tileElements,
                                  std::span<const uint32_t> restOrder) {
  // Tiles are visited in order, so each list is ascising and its front is the best tile holding
  // the element. Checking the back skips an element listed twice by one tile. Elements must be
  // below `count`.
  std::vector<TileList> tilesOf(count);
  for (uint32_t t = 0; t < tileElements.size(); ++t)
    for (uint32_t element : tileElements[t])
      if (tilesOf[element].empty() || tilesOf[element].back() != t) tilesOf[element].push_back(t);

  std::vector<uint32_t> order;
  order.reserve(count);
  for (uint32_t element = 0; element < count; ++element)
    if (!tilesOf[element].empty()) order.push_back(element);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const TileList& x = tilesOf[a];
    const TileList& y = tilesOf[b];
    if (x.front() != y.front()) return x.front() < y.front();
    return LaterTilesFirst(x, y);
  });
  // Every element is placed once, as Inverse needs, provided restOrder is a permutation.
  for (uint32_t element : restOrder)
    if (tilesOf[element].empty()) order.push_back(element);
  return order;
}

MatrixLayout ArrangeMatrix(const PictureData& data) {
  // Spans view the tiles' own vectors, so nothing is copied and `data` must stay unchanged
  // meanwhile.
  std::vector<std::span<const uint32_t>> tileRows;
  std::vector<std::span<const uint32_t>> tileItems;
  for (const PictureTile& tile : data.tiles) {
    tileRows.emplace_back(tile.rows);
    tileItems.emplace_back(tile.items);
  }
  const auto numRows = static_cast<uint32_t>(data.rows.size());
  std::vector<uint32_t> rowsInOrder(numRows);
  std::iota(rowsInOrder.begin(), rowsInOrder.end(), 0u);

  MatrixLayout layout;
  layout.rowAt = GreedyOrder(numRows, tileRows, rowsInOrder);
  layout.itemAt = GreedyOrder(data.numItems, tileItems, ItemsByFrequency(data));
  layout.rowPosition = Inverse(layout.rowAt);
  layout.itemPosition = Inverse(layout.itemAt);
  return layout;
}
