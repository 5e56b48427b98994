// Closed tiles against every item set of small random databases: a tile is written when no
// item outside it is in all of its rows, and closed runs keep the order of the full run.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "RandomDatabases.h"
#include "common/EngineNames.h"
#include "common/TileFixtures.h"

using namespace tilefixtures;
using testcommon::TempDir;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;
using Key = std::pair<std::vector<uint32_t>, uint64_t>;  // items ascending, area

// Turns an output line into a key: the numbers after the first word are items, and the word that
// opens with a bracket ends them and gives the area. So "3: 4 1 (12)" becomes items {1, 4} with
// area 12. Sorting makes keys equal whatever order the items were written in.
Key KeyOf(const std::string& line) {
  Key key;
  std::istringstream in(line);
  std::string word;
  in >> word;  // "n:"
  while (in >> word && word.front() != '(') key.first.push_back(std::stoul(word));
  key.second = std::stoull(word.substr(1));
  std::sort(key.first.begin(), key.first.end());
  return key;
}

// Every closed item set that occurs in some row, by enumerating all subsets.
std::vector<Key> ClosedItemSets(const Rows& rows, uint32_t alphabetSize) {
  const std::vector<uint32_t> masks = RowMasks(rows);
  std::vector<Key> sets;
  // Starts at 1 to leave out the empty set. The shift needs alphabetSize below 32, and the work
  // doubles with each item: 12 items make 4095 subsets.
  for (uint32_t subset = 1; subset < (1u << alphabetSize); ++subset) {
    const uint32_t support = SupportOf(masks, subset);
    // Without this the full alphabet would pass as closed even when it is in no row, as there is
    // no item left to add to it.
    if (support == 0) continue;
    // Adding single items is enough, since support never grows with more items. With rows {0,1},
    // {0,1}, {0}, the set {1} has support 2 and keeps it when 0 joins, so it is not closed; {0}
    // falls from 3 to 2 and is.
    bool closed = true;
    for (uint32_t i = 0; i < alphabetSize && closed; ++i)
      closed = (subset & (1u << i)) != 0 || SupportOf(masks, subset | (1u << i)) < support;
    if (!closed) continue;
    Key key;
    key.first = SubsetItems(subset, alphabetSize);
    key.second = uint64_t{support} * key.first.size();
    sets.push_back(key);
  }
  return sets;
}

struct Limits {
  uint32_t minArea, minLength, maxLength, topk;
};

// The limits filter sets already known to be closed. With maxLength 2, a pair that a third item
// would close is therefore still not wanted, although that triple is too long to be written.
std::set<Key> Wanted(const std::vector<Key>& closed, const Limits& l) {
  std::vector<Key> wanted;
  for (const Key& key : closed)
    if (key.second >= l.minArea && key.first.size() >= l.minLength &&
        key.first.size() <= l.maxLength)
      wanted.push_back(key);
  // Ties with the k-th largest area all stay, so more than topk tiles can be wanted: areas 9, 7,
  // 7, 5 with topk 2 give worstKept 7 and keep three.
  if (l.topk != 0 && wanted.size() > l.topk) {
    std::vector<uint64_t> areas;
    for (const Key& key : wanted) areas.push_back(key.second);
    std::sort(areas.rbegin(), areas.rend());
    const uint64_t worstKept = areas[l.topk - 1];
    std::erase_if(wanted, [&](const Key& key) { return key.second < worstKept; });
  }
  return {wanted.begin(), wanted.end()};
}

Settings SettingsOf(const Limits& l, const SearchVariant& variant, bool closed, bool translate) {
  // The cast writes the unlimited maxLength 0xFFFFFFFF as -1.
  Settings settings = {{"minarea", std::to_string(l.minArea)},
                       {"minTileLength", std::to_string(l.minLength)},
                       {"maxTileLength", std::to_string(static_cast<int32_t>(l.maxLength))},
                       {"topk", std::to_string(l.topk)},
                       {"closed", closed ? "yes" : "no"},
                       {"translate", translate ? "yes" : "no"}};
  for (const auto& setting : variant.Settings()) settings.push_back(setting);
  return settings;
}

class ClosedTileBruteForce : public testing::TestWithParam<SearchVariant> {};

TEST_P(ClosedTileBruteForce, WritesTheClosedTilesInTheFullRunsOrder) {
  struct Shape {
    uint32_t numRows, alphabetSize;
    double density;
  };
  const Shape shapes[] = {{1, 5, 0.7}, {12, 6, 0.5}, {40, 8, 0.3}, {60, 10, 0.6},
                          {25, 12, 0.9}, {80, 7, 0.15}, {30, 12, 0.5}};
  const Limits limits[] = {{1, 1, 0xFFFFFFFF, 0}, {6, 1, 0xFFFFFFFF, 0}, {15, 2, 4, 0},
                           {10, 1, 2, 0},        {1, 1, 0xFFFFFFFF, 1}, {2, 1, 0xFFFFFFFF, 5},
                           {8, 2, 3, 3},          {1, 3, 0xFFFFFFFF, 12}};
  TempDir dir;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    for (const Shape& shape : shapes) {
      std::mt19937 random(seed * 7919 + shape.numRows);
      Rows rows = RandomRows(random, shape.numRows, shape.alphabetSize, shape.density);
      // Copies of rows make supports tie, so that subsets share their superset's rows.
      if (seed % 2 == 0) rows.insert(rows.end(), rows.begin(), rows.begin() + rows.size() / 2);
      // Enumerated once per database, as the limits only select from these sets.
      const std::vector<Key> closedSets = ClosedItemSets(rows, shape.alphabetSize);
      const std::set<Key> allClosed(closedSets.begin(), closedSets.end());
      auto db = MakeDatabase(rows, shape.alphabetSize);
      AddReversingTranslator(*db);
      for (const Limits& l : limits) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " rows " << rows.size()
                                        << " items " << shape.alphabetSize << " minarea "
                                        << l.minArea << " topk " << l.topk << " len "
                                        << l.minLength << ".." << l.maxLength);
        const std::vector<std::string> lines =
            MineLines(*db, SettingsOf(l, GetParam(), true, false), dir);
        std::set<Key> written;
        for (const std::string& line : lines) written.insert(KeyOf(line));
        // The set hides repeated tiles, so its size is compared with the number of lines.
        EXPECT_EQ(written.size(), lines.size()) << "a tile was written twice";
        EXPECT_EQ(written, Wanted(closedSets, l));

        // The same tiles translated, line by line in the same order.
        const std::vector<std::string> translated =
            MineLines(*db, SettingsOf(l, GetParam(), true, true), dir);
        // Must stop the test on a mismatch, because the loop indexes both vectors. Only areas are
        // compared there, since translation changes how items are written.
        ASSERT_EQ(translated.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
          EXPECT_EQ(KeyOf(translated[i]).second, KeyOf(lines[i]).second) << "line " << i;

        // In a full top-k run, tiles that are not closed compete for the k places, so its closed
        // tiles can be fewer than those of the closed run.
        if (l.topk != 0) continue;
        // Without top-k: exactly the full run's closed tiles, in its order.
        std::vector<std::string> expected;
        for (const std::string& line : MineLines(*db, SettingsOf(l, GetParam(), false, false), dir))
          if (allClosed.count(KeyOf(line)) != 0) expected.push_back(line);
        EXPECT_EQ(lines, expected);
      }
    }
  }
}

// Both the closed and the full run use the same variant, so the order is compared within one
// engine setup.
INSTANTIATE_TEST_SUITE_P(Engines, ClosedTileBruteForce, testing::ValuesIn(SearchVariants()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
