#pragma once
#include <cstdint>
#include <span>

#include "search/SearchControl.h"
#include "search/SearchSettings.h"
#include "search/SubtreeBound.h"
#include "search/TileHeap.h"
#include "search/TileSink.h"

// Where a search records its tiles: straight into the sink for topk = 0, else into the
// top-k heap, which Drain() hands to the sink lowest first.
class TileRecorder {
 public:
  void Start(const SearchSettings& settings, TileSink& sink, SearchControl& control);
  // A worker's recorder: the planner's settings and control, and the tasks' sinks.
  void StartWorker(const TileRecorder& planner);
  void SetSink(TileSink& taskSink) { sink = &taskSink; }
  bool WantsRows() const { return wantsRows; }
  const SearchSettings& Settings() const { return settings; }
  SearchControl& Control() const { return *control; }
  // Whether a tile of this length and area at the level's threshold is recorded; not below
  // what the bound could still take.
  bool Takes(uint32_t length, uint64_t area, uint64_t threshold) const {
    return area >= threshold && length >= settings.minLength && length <= settings.maxLength &&
           (settings.bound == nullptr || area >= settings.bound->AreaFloor());
  }
  // `items` are item codes in search order; `rows` are needed only when WantsRows(). A trim
  // of the heap raises `deeperThreshold` to its lowest area.
  void Record(std::span<const uint32_t> items, uint32_t support, uint64_t area,
              std::span<const uint32_t> rows, uint64_t& deeperThreshold);
  // The area a tile must reach to change the search's result: the level's threshold, or the
  // heap's lowest area once the heap is full.
  uint64_t EffectiveThreshold(uint64_t threshold) const;
  // The area a subtree must hold a tile of to be searched: also what the bound asks.
  uint64_t SubtreeThreshold(uint64_t threshold) const;
  // Hands the heap's tiles to the sink and counts the tiles not counted yet.
  void Drain();

 private:
  // The run's tile count is shared with the progress display; a locked add per tile was 2.6%
  // of a one-thread run with millions of tiles, so tiles are counted in batches.
  static constexpr uint32_t kTilesPerCount = 1024;
  void CountTiles();

  SearchSettings settings;
  TileSink* sink = nullptr;
  SearchControl* control = nullptr;
  bool wantsRows = false;
  bool counts = true;
  uint32_t uncounted = 0;
  TileHeap heap;
};
