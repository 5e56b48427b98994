#include "search/TileBatch.h"

void TileBatch::Take(const FoundTile& tile) {
  const uint32_t numRows = withRows ? static_cast<uint32_t>(tile.rows.size()) : 0;
  entries.push_back({tile.area, tile.support, static_cast<uint32_t>(tile.items.size()), numRows});
  items.insert(items.end(), tile.items.begin(), tile.items.end());
  if (withRows) rows.insert(rows.end(), tile.rows.begin(), tile.rows.end());
}

bool TileBatch::HandTo(TileSink& sink, const std::atomic<bool>* stop) const {
  const uint32_t* nextItems = items.data();
  const uint32_t* nextRows = rows.data();
  for (const Entry& entry : entries) {
    if (stop != nullptr && stop->load()) return false;
    FoundTile tile;
    tile.items = {nextItems, entry.numItems};
    tile.support = entry.support;
    tile.area = entry.area;
    tile.rows = {nextRows, entry.numRows};
    sink.Take(tile);
    nextItems += entry.numItems;
    nextRows += entry.numRows;
  }
  return true;
}

size_t TileBatch::Bytes() const {
  return entries.capacity() * sizeof(Entry) + (items.capacity() + rows.capacity()) * sizeof(uint32_t);
}
