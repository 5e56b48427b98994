// Mining on tiny alphabets: every engine and thread count must write the same tiles in the
// same order, and exactly those a brute force over all item sets finds (closed ones only, when
// asked).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "db/Database.h"
#include "itemstructs/ItemSet.h"
#include "search/SearchControl.h"
#include "search/SearchEngine.h"
#include "search/SearchSettings.h"
#include "search/TileSink.h"

namespace {

// Ten items fit the two bytes of a row and leave brute force at most 1023 nonempty subsets to try.
constexpr uint32_t kItems = 10;

// A tile as a search handed it over. Equality compares the items in sequence, so the same set in
// another item order counts as a difference.
struct Written {
  std::vector<uint32_t> items;
  uint32_t support;
  uint64_t area;
  bool operator==(const Written&) const = default;
};

// Copies the tiles in order of arrival, so that they outlive the search and two runs can be
// compared position by position.
class Collector : public TileSink {
 public:
  void Take(const FoundTile& tile) override {
    tiles.push_back({{tile.items.begin(), tile.items.end()}, tile.support, tile.area});
  }
  std::vector<Written> tiles;
};

// The settings from the first four bytes: small areas and lengths, top-k and closed now and
// then.
SearchSettings DrawSettings(const uint8_t* data) {
  SearchSettings settings;
  settings.minArea = 1 + data[0] % 24;
  settings.minLength = 1 + data[1] % 3;
  // Either no upper bound or 0 to 3 items above the minimum, so the range of lengths is never
  // empty.
  settings.maxLength = data[2] % 5 == 0 ? UINT32_MAX : settings.minLength + data[2] % 4;
  // Zero means no top-k limit. A byte of 9 gives 9 % 7 = 2, while 10 is no multiple of 3 and gives
  // 0.
  settings.topk = data[3] % 3 == 0 ? data[3] % 7 : 0;
  settings.closed = (data[3] & 0x80) != 0;
  return settings;
}

// Two bytes a row: the low kItems bits are the row's items.
std::string FimiRows(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    // The first byte holds items 0 to 7: bytes 0x05 0x02 make the mask 0x205, written as the row
    // "0 2 9". A zero mask gives an empty line, and an odd last byte is dropped.
    const uint32_t mask = (data[i] | data[i + 1] << 8) & ((1u << kItems) - 1);
    for (uint32_t item = 0; item < kItems; ++item)
      if (mask & (1u << item)) text += std::to_string(item) + " ";
    text += "\n";
  }
  return text;
}

std::vector<Written> Mine(const Database& db, const std::string& engine, SearchSettings settings,
                          uint32_t threads) {
  settings.threads = threads;
  Collector sink;
  SearchControl control;
  MakeSearchEngine(engine)->Run(db, settings, sink, control);
  return sink.tiles;
}

using TileKey = std::pair<std::vector<uint32_t>, uint64_t>;

// Every item set over the database's codes that the settings admit, by brute force.
std::set<TileKey> BruteForce(const Database& db, const SearchSettings& settings) {
  // Each row becomes a bit mask over the database's internal codes, the same codes the engines
  // report, so no translation is needed before comparing.
  std::vector<uint32_t> rows;
  for (uint32_t r = 0; r < db.GetNumRows(); ++r) {
    std::vector<uint32_t> items(db.GetRow(r)->GetLength());
    db.GetRow(r)->GetValuesIn(items.data());
    uint32_t mask = 0;
    for (uint32_t item : items) mask |= 1u << item;
    rows.push_back(mask);
  }
  const uint32_t alphabet = db.GetAlphabetSize();
  // A row supports the subset when it contains all of its bits.
  auto supportOf = [&](uint32_t subset) {
    uint32_t support = 0;
    for (uint32_t row : rows) support += (row & subset) == subset;
    return support;
  };
  // Closed: no item outside the set is in every one of its rows.
  auto isClosed = [&](uint32_t subset, uint32_t support) {
    // One added item is enough to test: if a larger set had the same rows, adding any single one
    // of its extra items would keep the support too.
    for (uint32_t i = 0; i < alphabet; ++i)
      if (!(subset & (1u << i)) && supportOf(subset | 1u << i) == support) return false;
    return true;
  };
  std::vector<TileKey> all;
  for (uint32_t subset = 1; subset < (1u << alphabet); ++subset) {
    const uint32_t length = static_cast<uint32_t>(__builtin_popcount(subset));
    const uint32_t support = supportOf(subset);
    const uint64_t area = uint64_t{support} * length;
    if (support == 0 || area < settings.minArea || length < settings.minLength ||
        length > settings.maxLength || (settings.closed && !isClosed(subset, support)))
      continue;
    std::vector<uint32_t> items;
    for (uint32_t i = 0; i < 32; ++i)
      if (subset & (1u << i)) items.push_back(i);
    all.push_back({items, area});
  }
  if (settings.topk != 0 && all.size() > settings.topk) {
    std::vector<uint64_t> areas;
    for (const TileKey& t : all) areas.push_back(t.second);
    // Places the topk-th largest area at index topk - 1. Ties with it are kept: areas 9, 7, 7, 4
    // with topk 2 give a worst kept area of 7 and three tiles.
    std::nth_element(areas.begin(), areas.begin() + settings.topk - 1, areas.end(),
                     std::greater<>());
    const uint64_t worstKept = areas[settings.topk - 1];
    std::erase_if(all, [&](const TileKey& t) { return t.second < worstKept; });
  }
  return {all.begin(), all.end()};
}

std::set<TileKey> Keys(const std::vector<Written>& tiles) {
  std::set<TileKey> keys;
  for (const Written& tile : tiles) {
    std::vector<uint32_t> items = tile.items;
    // A search reports items in its own order, while brute force builds them ascending; sorting
    // makes the keys comparable.
    std::sort(items.begin(), items.end());
    keys.insert({items, tile.area});
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Four bytes of settings and two for at least one row.
  if (size < 6) return 0;
  const SearchSettings settings = DrawSettings(data);
  const std::string path = fuzzinput::ScratchFile(FimiRows(data + 4, size - 4), ".dat");
  std::unique_ptr<Database> db;
  fuzzinput::Refusable([&] { db.reset(Database::ReadDatabaseFile(path, ItemSetTypeUint)); });
  // A refused file leaves `db` null, and there is nothing to compare.
  if (!db || db->GetNumRows() == 0 || db->GetAlphabetSize() == 0) return 0;
  const std::vector<Written> reference = Mine(*db, "reference", settings, 1);
  for (const uint32_t threads : {1u, 3u})
    if (Mine(*db, "fast", settings, threads) != reference) abort();
  // A set hides repeats, so the size comparison is what catches a tile reported twice.
  if (Keys(reference) != BruteForce(*db, settings) || Keys(reference).size() != reference.size())
    abort();
  return 0;
}
