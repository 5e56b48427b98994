/*
 * Decides whether a picture is cut down to what its tiles touch, and does the cutting in place.
 * Kept rows and items are marked first, then numbered anew without gaps, and the matrix, labels
 * and tiles are all rewritten with those numbers so they still agree.
 */
#include "picture/PictureScope.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kDropped = UINT32_MAX;

// Per element, its index among the kept ones, or kDropped.
std::vector<uint32_t> Renumbering(const std::vector<bool>& kept) {
  // With items 1 and 4 kept of five, index 1 becomes 0, index 4 becomes 1 and the others are
  // kDropped.
  std::vector<uint32_t> index(kept.size(), kDropped);
  uint32_t next = 0;
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i]) index[i] = next++;
  return index;
}

std::vector<bool> TouchedItems(const PictureData& data) {
  std::vector<bool> touched(data.numItems, false);
  for (const PictureTile& tile : data.tiles)
    for (uint32_t item : tile.items) touched[item] = true;
  return touched;
}

void Renumber(std::vector<uint32_t>& elements, const std::vector<uint32_t>& index) {
  for (uint32_t& element : elements) element = index[element];
}

}  // namespace

bool ShowsTilesOnly(const PictureData& data, const std::string& scope) {
  // Without tiles nothing would be left to show, so this comes before the "tiles" scope.
  if (data.tiles.empty() || scope == "all") return false;
  if (scope == "tiles") return true;
  uint64_t touched = 0;
  for (bool t : TouchedItems(data)) touched += t;
  // Any other scope is treated as "auto": 9 touched items of 100 pass, 10 do not.
  return touched * 10 < data.numItems;
}

void KeepTilesOnly(PictureData& data) {
  const std::vector<bool> keptItems = TouchedItems(data);
  std::vector<bool> keptRows(data.rows.size(), false);
  for (const PictureTile& tile : data.tiles)
    for (uint32_t r : tile.rows) keptRows[r] = true;
  // Both maps are built from the old numbering, before any of the data is replaced.
  const std::vector<uint32_t> column = Renumbering(keptItems);
  const std::vector<uint32_t> row = Renumbering(keptRows);

  std::vector<std::vector<uint32_t>> rows;
  for (size_t r = 0; r < data.rows.size(); ++r) {
    if (!keptRows[r]) continue;
    std::vector<uint32_t>& items = rows.emplace_back();
    for (uint32_t item : data.rows[r])
      if (keptItems[item]) items.push_back(column[item]);
  }
  data.rows = std::move(rows);
  decltype(data.itemLabels) labels;
  for (size_t i = 0; i < data.itemLabels.size(); ++i)
    if (keptItems[i]) labels.push_back(data.itemLabels[i]);
  data.itemLabels = std::move(labels);
  data.numItems = 0;
  for (bool kept : keptItems) data.numItems += kept;
  for (PictureTile& tile : data.tiles) {
    // Each element of a tile was marked as kept above, so kDropped never gets into a tile.
    Renumber(tile.items, column);
    Renumber(tile.rows, row);
  }
  data.title += " (the rows and items of its tiles)";
}
