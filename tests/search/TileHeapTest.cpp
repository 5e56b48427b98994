#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "search/TileHeap.h"

namespace {

// What the heap must hold after each insertion: every tile added so far whose area reaches
// the k-th largest area among them.
std::vector<Tile> KeptTiles(const std::vector<Tile>& added, uint32_t topk) {
  if (added.size() <= topk) return added;
  std::vector<uint64_t> areas;
  for (const Tile& t : added) areas.push_back(t.area);
  std::nth_element(areas.begin(), areas.begin() + (topk - 1), areas.end(), std::greater<>());
  const uint64_t worstKept = areas[topk - 1];
  std::vector<Tile> kept;
  for (const Tile& t : added)
    if (t.area >= worstKept) kept.push_back(t);
  return kept;
}

TEST(TileHeap, KeepsTheBestAreasWithTheirTiesAndDrainsInTileOrder) {
  for (uint32_t topk : {1u, 3u, 10u}) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message() << "topk " << topk << " seed " << seed);
      std::mt19937 random(seed);
      // Few lengths and supports, so that areas and sums of squares tie often.
      std::uniform_int_distribution<uint32_t> small(1, 4);
      TileHeap heap;
      std::vector<Tile> added;
      for (uint32_t id = 0; id < 60; ++id) {
        Tile tile;
        tile.length = small(random);
        tile.support = small(random) * 2;
        tile.area = uint64_t{tile.length} * tile.support;
        tile.items.assign(tile.length, id);  // distinct items: no two tiles compare equal
        const size_t before = heap.GetSize();
        added.push_back(tile);
        EXPECT_EQ(heap.Add(std::make_unique<Tile>(tile), topk), before + 1 > topk) << id;
        added = KeptTiles(added, topk);
        ASSERT_EQ(heap.GetSize(), added.size()) << id;
        uint64_t lowest = added.front().area;
        for (const Tile& t : added) lowest = std::min(lowest, t.area);
        EXPECT_EQ(heap.LowestArea(), lowest) << id;
      }
      std::sort(added.begin(), added.end(), TileLowerThan);
      const std::vector<std::unique_ptr<Tile>> taken = heap.TakeAll();
      ASSERT_EQ(taken.size(), added.size());
      for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i]->items, added[i].items) << i;
      EXPECT_TRUE(heap.IsEmpty());
    }
  }
}

}  // namespace
