/*
 * Feeds tiles one by one into a BestTiles of a given size and checks which ones it keeps, in what
 * order, and with which rows. The tests go through Keep, which passes spans over two reused
 * buffers to Take and returns what BestFirst yields. What comes back must therefore be owned by
 * the result and not refer to the caller's memory.
 */
#include <gtest/gtest.h>

#include "picture/BestTiles.h"

namespace {

struct Given {
  std::vector<uint32_t> items;
  uint32_t support;
  std::vector<uint32_t> rows;
};

// Hands the tiles over from one buffer that is overwritten after each Take, as an engine's
// spans are valid only during the call.
std::vector<Tile> Keep(uint32_t count, const std::vector<Given>& tiles) {
  BestTiles best(count);
  std::vector<uint32_t> items;
  std::vector<uint32_t> rows;
  for (const Given& g : tiles) {
    items = g.items;
    rows = g.rows;
    // The cast makes the product 64 bits wide before multiplying, so a large support cannot wrap
    // around.
    best.Take({items, g.support, static_cast<uint64_t>(g.support) * g.items.size(), rows});
    // 999 occurs in no case, so a kept tile still pointing at these buffers would show wrong items
    // or rows.
    std::fill(items.begin(), items.end(), 999u);
    std::fill(rows.begin(), rows.end(), 999u);
  }
  return best.BestFirst();
}

std::vector<std::vector<uint32_t>> ItemsOf(const std::vector<Tile>& tiles) {
  std::vector<std::vector<uint32_t>> items;
  for (const Tile& t : tiles) items.push_back(t.items);
  return items;
}

TEST(BestTiles, KeepsTheBestInTileOrderWithTheirRows) {
  // Areas 4, 9, 6, 9 and 9: the three of area 9 rank by length^2 + support^2 (18, 82, 82),
  // the two of 82 by their items.
  const std::vector<Tile> kept = Keep(3, {{{0}, 4, {0, 1, 2, 3}},
                                          {{1, 2, 3}, 3, {0, 4, 7}},
                                          {{2, 3}, 3, {1, 2, 3}},
                                          {{6}, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                          {{5}, 9, {0, 1, 2, 3, 4, 5, 6, 7, 9}}});
  // Areas 4 and 6 drop out. {6} and {5} tie at 1 + 81 = 82, and the larger item comes first; {1,
  // 2, 3} has 9 + 9 = 18.
  EXPECT_EQ(ItemsOf(kept), (std::vector<std::vector<uint32_t>>{{6}, {5}, {1, 2, 3}}));
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].rows, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(kept[2].rows, (std::vector<uint32_t>{0, 4, 7}));
  EXPECT_EQ(kept[2].support, 3u);
  EXPECT_EQ(kept[2].length, 3u);
  EXPECT_EQ(kept[2].area, 9u);
}

TEST(BestTiles, FewerTilesThanWantedAreAllKeptBestFirst) {
  const std::vector<Tile> kept = Keep(10, {{{0}, 2, {0, 1}}, {{1}, 5, {0, 1, 2, 3, 4}}});
  EXPECT_EQ(ItemsOf(kept), (std::vector<std::vector<uint32_t>>{{1}, {0}}));
}

TEST(BestTiles, NoneWantedNeedsNoRowsAndKeepsNothing) {
  BestTiles none(0);
  EXPECT_FALSE(none.WantsRows());
  EXPECT_TRUE(Keep(0, {{{0}, 2, {0, 1}}}).empty());
  EXPECT_TRUE(BestTiles(1).WantsRows());
}

}  // namespace
