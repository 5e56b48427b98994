/*
 * Passes tiles on to a sink or gathers them in the heap, and tells the search which area is still
 * worth looking for. Start or StartWorker must come first, as they set the control and empty the
 * heap that the other methods use. Without top-k the heap stays empty, so Drain then only brings
 * the count up to date.
 */
#include "search/TileRecorder.h"

#include <algorithm>
#include <memory>

#include "search/SubtreeBound.h"

void TileRecorder::Start(const SearchSettings& runSettings, TileSink& runSink,
                         SearchControl& runControl) {
  settings = runSettings;
  sink = &runSink;
  control = &runControl;
  wantsRows = runSink.WantsRows();
  counts = true;
  uncounted = 0;
  heap.Clear();
}

void TileRecorder::Record(std::span<const uint32_t> items, uint32_t support, uint64_t area,
                          std::span<const uint32_t> rows, uint64_t& deeperThreshold) {
  // With 2500 tiles the shared count grows at the 1024th and the 2048th, and Drain adds the last
  // 452.
  if (counts && ++uncounted == kTilesPerCount) CountTiles();
  if (settings.topk == 0) {
    FoundTile found{items, support, area, {}};
    if (wantsRows) found.rows = rows;
    sink->Take(found);
    return;
  }
  auto tile = std::make_unique<Tile>();
  tile->items.assign(items.begin(), items.end());
  tile->length = static_cast<uint32_t>(items.size());
  tile->support = support;
  tile->area = area;
  if (wantsRows) tile->rows.assign(rows.begin(), rows.end());
  if (heap.Add(std::move(tile), settings.topk)) deeperThreshold = heap.LowestArea();
}

uint64_t TileRecorder::EffectiveThreshold(uint64_t threshold) const {
  if (settings.topk == 0) return threshold;
  // Until topk tiles are kept, a tile below the heap's lowest area can still enter, so the heap
  // sets no limit yet.
  if (heap.GetSize() < settings.topk) return threshold;
  return std::max(threshold, heap.LowestArea());
}

void TileRecorder::StartWorker(const TileRecorder& planner) {
  settings = planner.settings;
  // SetSink must supply one before a tile is handed on.
  sink = nullptr;
  control = planner.control;
  wantsRows = planner.wantsRows;
  // Workers' tiles are counted as they are handed over: a shared counter written by every
  // worker for every tile would slow them all, and a run given up would count twice.
  counts = false;
  uncounted = 0;
  heap.Clear();
}

void TileRecorder::CountTiles() {
  control->tilesFound.fetch_add(uncounted, std::memory_order_relaxed);
  uncounted = 0;
}

void TileRecorder::Drain() {
  CountTiles();
  for (const std::unique_ptr<Tile>& tile : heap.TakeAll())
    sink->Take({tile->items, tile->support, tile->area, tile->rows});
}

uint64_t TileRecorder::SubtreeThreshold(uint64_t threshold) const {
  const uint64_t effective = EffectiveThreshold(threshold);
  return settings.bound == nullptr ? effective : std::max(effective, settings.bound->AreaFloor());
}
