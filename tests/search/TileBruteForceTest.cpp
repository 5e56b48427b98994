/*
 * Checks the tile search against exhaustive enumeration on small random databases. For each
 * database every subset of the alphabet is counted once, and that list is then filtered by each
 * set of limits to give the tiles the search should write. The lines actually written are parsed
 * back and compared as a set, with item order ignored. A separate pass checks the order of the
 * lines, which depends on whether a top-k limit is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "RandomDatabases.h"
#include "common/EngineNames.h"
#include "common/TileFixtures.h"

using namespace tilefixtures;
using testcommon::TempDir;

namespace {

struct WrittenTile {
  std::vector<uint32_t> items;  // as written: search order without translation
  // Taken from the line's prefix, not counted from the items, so the test can hold the two against
  // each other.
  uint32_t length = 0;
  uint64_t area = 0;
};

// Splits a line such as "2: 4 1 (6)" at whitespace: length 2, items 4 and 1, area 6. The word that
// opens with a parenthesis ends the reading.
WrittenTile ParseLine(const std::string& line) {
  WrittenTile tile;
  std::istringstream in(line);
  std::string word;
  in >> word;
  // std::stoul stops at the first character that is not a digit, so the colon needs no stripping.
  tile.length = static_cast<uint32_t>(std::stoul(word));  // "n:"
  while (in >> word) {
    if (word.front() == '(') {
      tile.area = std::stoull(word.substr(1, word.size() - 2));
      break;
    }
    tile.items.push_back(static_cast<uint32_t>(std::stoul(word)));
  }
  return tile;
}

struct Expected {
  std::vector<uint32_t> items;  // ascending
  uint32_t support;
  uint64_t area;
};

// Every item set that occurs in some row, with its support, by enumerating all subsets.
std::vector<Expected> AllItemSets(const Rows& rows, uint32_t alphabetSize) {
  const std::vector<uint32_t> masks = RowMasks(rows);
  std::vector<Expected> sets;
  // Bit i of subset stands for item i, so 10 items give 1023 non-empty subsets. The shift needs an
  // alphabet of fewer than 32 items, and the work doubles with each one added.
  for (uint32_t subset = 1; subset < (1u << alphabetSize); ++subset) {
    const uint32_t support = SupportOf(masks, subset);
    if (support == 0) continue;
    Expected e{SubsetItems(subset, alphabetSize), support, 0};
    e.area = static_cast<uint64_t>(support) * e.items.size();
    sets.push_back(e);
  }
  return sets;
}

using Key = std::pair<std::vector<uint32_t>, uint64_t>;

// Sorting the items makes the key independent of the search order, matching the ascending items of
// Expected. The area is part of the key, so a right item set with a wrong area still counts as a
// mismatch.
Key SortedKey(const WrittenTile& tile) {
  std::vector<uint32_t> items = tile.items;
  std::sort(items.begin(), items.end());
  return {items, tile.area};
}

// Within a depth-first pre-order every tile comes before its extensions, and the tiles
// below one prefix stand together.
void ExpectPreOrder(const std::vector<WrittenTile>& tiles) {
  // Maps each proper prefix to the positions of the tiles that extend it; a tile is not listed
  // under its own items.
  std::map<std::vector<uint32_t>, std::vector<size_t>> below;
  std::map<std::vector<uint32_t>, size_t> position;
  for (size_t i = 0; i < tiles.size(); ++i) {
    position[tiles[i].items] = i;
    for (size_t l = 1; l < tiles[i].items.size(); ++l)
      below[{tiles[i].items.begin(), tiles[i].items.begin() + l}].push_back(i);
  }
  for (const auto& [prefix, indices] : below) {
    // Positions were added in ascending order, so they are contiguous exactly when their span
    // equals their count: 4, 5, 7 spans 4 places but holds 3 tiles.
    EXPECT_EQ(indices.back() - indices.front() + 1, indices.size()) << "scattered subtree";
    // A prefix may have no line of its own, as the area or length limits can exclude it while its
    // extensions are written.
    const auto own = position.find(prefix);
    if (own != position.end()) {
      EXPECT_LT(own->second, indices.front());
    }
  }
}

struct Shape {
  uint32_t numRows;
  uint32_t alphabetSize;
  double density;
};

class TileBruteForce : public testing::TestWithParam<SearchVariant> {};

TEST_P(TileBruteForce, WritesExactlyTheTilesOfTheRequestedArea) {
  const Shape shapes[] = {{1, 5, 0.7}, {12, 6, 0.5}, {40, 8, 0.3}, {60, 10, 0.6},
                          {25, 9, 0.9}, {80, 7, 0.15}};
  struct Limits {
    uint32_t minArea, minLength, maxLength, topk;
  };
  const Limits limits[] = {{1, 1, 0xFFFFFFFF, 0}, {6, 1, 0xFFFFFFFF, 0}, {15, 2, 4, 0},
                           {10, 1, 2, 0},        {1, 1, 0xFFFFFFFF, 1}, {2, 1, 0xFFFFFFFF, 5},
                           {8, 2, 3, 3},          {1, 3, 0xFFFFFFFF, 12}};
  TempDir dir;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    for (const Shape& shape : shapes) {
      // Each pair of seed and shape gets its own repeatable sequence, so a failure can be
      // reproduced from the trace message.
      std::mt19937 random(seed * 7919 + shape.numRows);
      const Rows rows = RandomRows(random, shape.numRows, shape.alphabetSize, shape.density);
      const std::vector<Expected> all = AllItemSets(rows, shape.alphabetSize);
      auto db = MakeDatabase(rows, shape.alphabetSize);
      for (const Limits& l : limits) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " rows " << shape.numRows
                                        << " minarea " << l.minArea << " topk " << l.topk
                                        << " len " << l.minLength << ".." << l.maxLength);
        std::vector<Expected> wanted;
        for (const Expected& e : all)
          if (e.area >= l.minArea && e.items.size() >= l.minLength &&
              e.items.size() <= l.maxLength)
            wanted.push_back(e);
        // Ties with the k-th largest area are kept, so more than topk tiles may remain: areas 9,
        // 6, 6, 4 with topk 2 give a worst kept area of 6 and three tiles. With topk tiles or
        // fewer nothing is cut, which also keeps the index below in range.
        if (l.topk != 0 && wanted.size() > l.topk) {
          std::vector<uint64_t> areas;
          for (const Expected& e : wanted) areas.push_back(e.area);
          std::sort(areas.rbegin(), areas.rend());
          const uint64_t worstKept = areas[l.topk - 1];
          std::erase_if(wanted, [&](const Expected& e) { return e.area < worstKept; });
        }
        std::set<Key> wantedKeys;
        for (const Expected& e : wanted) wantedKeys.insert({e.items, e.area});

        // The cast turns the unlimited maximum 0xFFFFFFFF into "-1" in the settings.
        std::vector<std::pair<std::string, std::string>> settings = {
            {"minarea", std::to_string(l.minArea)},
            {"minTileLength", std::to_string(l.minLength)},
            {"maxTileLength", std::to_string(static_cast<int32_t>(l.maxLength))},
            {"topk", std::to_string(l.topk)}};
        for (const auto& setting : GetParam().Settings()) settings.push_back(setting);
        const std::vector<std::string> lines = MineLines(*db, settings, dir);
        std::vector<WrittenTile> tiles;
        std::set<Key> writtenKeys;
        for (const std::string& line : lines) {
          tiles.push_back(ParseLine(line));
          EXPECT_EQ(tiles.back().length, tiles.back().items.size());
          writtenKeys.insert(SortedKey(tiles.back()));
        }
        // The set folds equal keys together, so a tile written again, even with its items in
        // another order, leaves fewer keys than lines.
        EXPECT_EQ(writtenKeys.size(), tiles.size()) << "a tile was written twice";
        EXPECT_EQ(writtenKeys, wantedKeys);

        if (l.topk == 0) {
          ExpectPreOrder(tiles);
          continue;
        }
        // Lowest first: by area, then length^2 + support^2, then the written items.
        for (size_t i = 1; i < tiles.size(); ++i) {
          const WrittenTile& a = tiles[i - 1];
          const WrittenTile& b = tiles[i];
          // Area divided by length gives back the support. At area 12, length 3 has support 4 and
          // sum 25, while length 2 has support 6 and sum 40, so the longer tile comes first.
          const uint64_t squaresA = a.length * a.length + (a.area / a.length) * (a.area / a.length);
          const uint64_t squaresB = b.length * b.length + (b.area / b.length) * (b.area / b.length);
          EXPECT_TRUE(std::tie(a.area, squaresA, a.items) < std::tie(b.area, squaresB, b.items))
              << "tile " << i << " out of order";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TileBruteForce, testing::ValuesIn(SearchVariants()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
