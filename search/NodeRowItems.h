#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "search/LevelSlots.h"
#include "search/RowItems.h"
#include "support/UnsetVector.h"

struct TileCandidates;

// Every row's items as the search at one depth needs them: once a level is pruned, each of its
// rows holds only the indexes of the candidates left, ascending, so that the searches at that
// depth read short rows and need no look-up per item. Depths stack: going back to a depth
// restores its rows.
class NodeRowItems {
 public:
  explicit NodeRowItems(const RowItems& all) : all(all) {}
  void Reset(uint32_t numRows);
  // Reads `planner`'s rows (read-only) wherever this one has not narrowed its own: a worker
  // never prunes the top level it shares, so it reads the planner's narrowing of it.
  void ReadBelow(const NodeRowItems& planner) { below = &planner; }
  std::span<const uint32_t> Row(uint32_t r) const {
    if (entries.empty() || entries[r].length == kWhole)
      return below != nullptr ? below->Row(r) : all.Row(r);
    return {narrowed.data() + entries[r].start, entries[r].length};
  }
  uint32_t Length(uint32_t r) const { return static_cast<uint32_t>(Row(r).size()); }
  // Whether the rows of the level at `depth` are narrowed for it (else they are whole rows of
  // alphabet positions), once deeper ones are dropped.
  bool NarrowedAt(uint32_t depth) const {
    if (frames.empty()) return below != nullptr && below->NarrowedAt(depth);
    return frames.back().depth == depth;
  }
  // Calls visit(j) for each candidate j >= first of a level that row r holds, the last first;
  // `slots` maps the level, for rows not narrowed at its depth.
  template <typename Visit>
  void VisitFrom(uint32_t r, uint32_t first, bool narrowedHere, const LevelSlots& slots,
                 Visit&& visit) const {
    const std::span<const uint32_t> row = Row(r);
    if (narrowedHere) {
      for (size_t i = row.size(); i-- > 0 && row[i] >= first;) visit(row[i]);
      return;
    }
    uint32_t slot = 0;
    for (size_t i = row.size(); i-- > 0;)
      if (slots.SlotOf(row[i], slot) && slot >= first) visit(slot);
  }
  // Per row of candidate j of the level narrowed at `depth`, in its row list's order: how
  // many of the level's candidates after j the row holds. Only where NarrowedAt(depth).
  std::span<const uint32_t> Followers(uint32_t depth, uint32_t j) const {
    if (frames.empty() || frames.back().depth != depth) return below->Followers(depth, j);
    const uint64_t* starts = followerStarts.data() + frames.back().followerStartsSize;
    return {followers.data() + starts[j], static_cast<size_t>(starts[j + 1] - starts[j])};
  }
  // What reading `rows`, those of candidate j of the level at `depth`, from j on costs, in
  // items: j and its followers in each row where the level is narrowed, else every item.
  uint64_t ItemsFrom(uint32_t depth, uint32_t j, std::span<const uint32_t> rows) const {
    if (!NarrowedAt(depth)) {
      uint64_t items = 0;
      for (uint32_t r : rows) items += Length(r);
      return items;
    }
    uint64_t items = rows.size();
    for (uint32_t later : Followers(depth, j)) items += later;
    return items;
  }
  // Drops what was narrowed for levels deeper than `depth`.
  void Return(uint32_t depth) { DropFrom(depth + 1); }
  // Narrows `rows`, those of the level at `depth`, to the level's candidates; rowCounts holds,
  // per row, how many of them contain it.
  void Narrow(uint32_t depth, const TileCandidates& level, std::span<const uint32_t> rows,
              const std::vector<uint32_t>& rowCounts);

 private:
  static constexpr uint32_t kWhole = UINT32_MAX;
  struct Entry {
    uint32_t start = 0;
    uint32_t length = kWhole;
  };
  struct Saved {
    uint32_t row;
    Entry entry;
  };
  struct Frame {
    uint32_t depth;
    size_t narrowedSize;
    size_t savedSize;
    size_t followersSize;
    size_t followerStartsSize;
    bool overWholeRows;  // it narrowed every row, and none was narrowed before
  };
  void DropFrom(uint32_t depth);

  const RowItems& all;
  const NodeRowItems* below = nullptr;
  uint32_t numRows = 0;
  std::vector<Entry> entries;  // per row, once anything was narrowed
  // Written in full by each Narrow before they are read.
  UnsetVector<uint32_t> narrowed;
  std::vector<Saved> saved;  // the entries that deeper levels replaced
  UnsetVector<uint32_t> followers;
  std::vector<uint64_t> followerStarts;  // per candidate of each narrowed level, and its end
  std::vector<Frame> frames;
};
