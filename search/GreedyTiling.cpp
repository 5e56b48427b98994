#include "search/GreedyTiling.h"

#include "search/CoverState.h"
#include "search/SubtreeBound.h"

namespace {

// Keeps the first tile that covers the most new cells, and tells the search what it would
// take to beat it.
class BestCoverSink : public TileSink, public SubtreeBound {
 public:
  explicit BestCoverSink(CoverState& cover) : cover(cover) {}
  bool WantsRows() const override { return true; }
  void Take(const FoundTile& tile) override {
    // A tile covers at most its area; a tie goes to the tile found first.
    if (tile.area <= best.covers) return;
    const uint64_t covers = cover.NewCells(tile.items, tile.rows, best.covers);
    if (covers <= best.covers) return;
    best.items.assign(tile.items.begin(), tile.items.end());
    best.support = tile.support;
    best.area = tile.area;
    best.covers = covers;
    best.rows.assign(tile.rows.begin(), tile.rows.end());
  }
  uint64_t AreaFloor() const override { return best.covers + 1; }
  bool MayBeatWithin(std::span<const uint32_t> rows) const override {
    return cover.UncoveredIn(rows) > best.covers;
  }

  TilingPick best;

 private:
  CoverState& cover;
};

}  // namespace

std::vector<TilingPick> GreedyTiling(const Database& database, SearchEngine& engine,
                                     const SearchSettings& settings, uint32_t count,
                                     SearchControl& control, SearchOutcome& outcome) {
  CoverState cover(database);
  std::vector<TilingPick> picks;
  outcome = SearchOutcome::Completed;
  while (picks.size() < count && outcome == SearchOutcome::Completed) {
    BestCoverSink sink(cover);
    SearchSettings pickSettings = settings;
    pickSettings.topk = 0;
    // The bound tightens with every tile, in search order.
    pickSettings.threads = 1;
    pickSettings.bound = &sink;
    outcome = engine.Run(database, pickSettings, sink, control);
    if (outcome == SearchOutcome::Stopped || sink.best.covers == 0) break;
    cover.Cover(sink.best.items, sink.best.rows);
    picks.push_back(std::move(sink.best));
  }
  return picks;
}
