/*
 * Draws random databases that depend only on a shape and a seed, and offers bit mask helpers for
 * counting supports by brute force. One generator passes through the tailed rows, the planted
 * blocks and the dense corner in turn, so adding, dropping or reordering a draw changes what every
 * later step gets from the same seed. Rows hold plain item indices until duplicates are gone; only
 * then are codes assigned, rows copied and the database made.
 */
#include "RandomDatabases.h"

#include <algorithm>
#include <numeric>

namespace tilefixtures {

namespace {

// Planted block areas, scaled to the database, drawn from few values so that areas tie.
constexpr uint32_t kBlockAreas[] = {24, 36, 48};

// With density 0.5 and tail 0.4, item 0 has chance 0.5 and item 10 has 0.5 / 5 = 0.1; a tail of 0
// gives every item the same chance.
Rows TailedRows(std::mt19937& random, const RandomShape& shape) {
  Rows rows(shape.numRows);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  for (auto& row : rows)
    for (uint32_t i = 0; i < shape.numItems; ++i)
      if (draw(random) < shape.density / (1.0 + shape.tail * i)) row.push_back(i);
  return rows;
}

// `count` distinct values of 0 .. n-1, drawn uniformly.
std::vector<uint32_t> Choose(std::mt19937& random, uint32_t n, uint32_t count) {
  // Needs count <= n: a larger count would make resize append zeros, and the values would no
  // longer be distinct.
  std::vector<uint32_t> all(n);
  std::iota(all.begin(), all.end(), 0u);
  std::shuffle(all.begin(), all.end(), random);
  all.resize(count);
  return all;
}

// The block covers area * scale cells whichever length is drawn. With 60 rows the scale is 2, so
// area 24 and length 4 give 24 / 4 * 2 = 12 rows, 48 cells in all. Lengths that do not divide the
// area or need too many rows are left out, and if none remains nothing is planted.
void PlantTile(std::mt19937& random, const RandomShape& shape, Rows& rows) {
  const uint32_t area = kBlockAreas[random() % std::size(kBlockAreas)];
  const uint32_t scale = std::max(1u, shape.numRows / 24);
  std::vector<uint32_t> lengths;
  for (uint32_t length = 2; length <= std::min(shape.numItems, 8u); ++length)
    if (area % length == 0 && area / length * scale <= shape.numRows) lengths.push_back(length);
  if (lengths.empty()) return;
  const uint32_t length = lengths[random() % lengths.size()];
  const std::vector<uint32_t> items = Choose(random, shape.numItems, length);
  for (uint32_t r : Choose(random, shape.numRows, area / length * scale))
    rows[r].insert(rows[r].end(), items.begin(), items.end());
}

// Needs cornerItems <= numItems, or the unsigned subtraction wraps; with cornerRows 0 no row is
// touched.
void AddCorner(std::mt19937& random, const RandomShape& shape, Rows& rows) {
  std::bernoulli_distribution has(shape.cornerDensity);
  for (uint32_t r : Choose(random, shape.numRows, shape.cornerRows))
    for (uint32_t i = shape.numItems - shape.cornerItems; i < shape.numItems; ++i)
      if (has(random)) rows[r].push_back(i);
}

// Codes per drawn item: ascending in the item's index, or in its rank by descending support.
std::vector<uint32_t> ItemCodes(const RandomShape& shape, const Rows& rows) {
  std::vector<uint32_t> order(shape.numItems);
  std::iota(order.begin(), order.end(), 0u);
  if (shape.codesByFrequency) {
    std::vector<uint32_t> counts(shape.numItems, 0);
    for (const auto& row : rows)
      for (uint32_t i : row) ++counts[i];
    // The stable sort leaves items of equal count in index order, so tied items get the same codes
    // on every run.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t x, uint32_t y) { return counts[x] > counts[y]; });
  }
  std::vector<uint32_t> codes(shape.numItems);
  for (uint32_t rank = 0; rank < shape.numItems; ++rank)
    codes[order[rank]] = shape.firstCode + rank * shape.codeStep;
  return codes;
}

}  // namespace

Rows RandomRows(std::mt19937& random, uint32_t numRows, uint32_t alphabetSize, double density) {
  std::bernoulli_distribution has(density);
  Rows rows(numRows);
  for (auto& row : rows)
    for (uint32_t i = 0; i < alphabetSize; ++i)
      if (has(random)) row.push_back(i);
  return rows;
}

std::unique_ptr<Database> RandomDatabase(const RandomShape& shape, uint32_t seed) {
  std::mt19937 random(seed);
  Rows drawn = TailedRows(random, shape);
  for (uint32_t t = 0; t < shape.plantedTiles; ++t) PlantTile(random, shape, drawn);
  AddCorner(random, shape, drawn);
  // Planted items may repeat what a row holds already.
  for (auto& row : drawn) {
    // unique drops only neighbouring repeats, hence the sort first. ItemCodes counts entries, so
    // repeats left in a row would inflate an item's frequency.
    std::sort(row.begin(), row.end());
    row.erase(std::unique(row.begin(), row.end()), row.end());
  }
  const std::vector<uint32_t> codes = ItemCodes(shape, drawn);
  Rows rows;
  for (const auto& row : drawn) {
    std::vector<uint32_t> coded;
    for (uint32_t i : row) coded.push_back(codes[i]);
    // Codes given by frequency need not rise with the index, so the coded row is sorted again.
    std::sort(coded.begin(), coded.end());
    for (uint32_t c = 0; c < shape.copies; ++c) rows.push_back(coded);
  }
  // Built from the codes rather than the rows, so items that no row holds are in the alphabet too.
  std::vector<uint32_t> alphabet = codes;
  std::sort(alphabet.begin(), alphabet.end());
  auto db = MakeDatabase(rows, alphabet, shape.name);
  AddReversingTranslator(*db);
  return db;
}

// Items must be below 32, the width of the mask.
std::vector<uint32_t> RowMasks(const Rows& rows) {
  std::vector<uint32_t> masks;
  for (const auto& row : rows) {
    uint32_t mask = 0;
    for (uint32_t item : row) mask |= 1u << item;
    masks.push_back(mask);
  }
  return masks;
}

// The empty subset is held by every row, so its support is the number of masks.
uint32_t SupportOf(const std::vector<uint32_t>& masks, uint32_t subset) {
  uint32_t support = 0;
  for (uint32_t mask : masks) support += (mask & subset) == subset;
  return support;
}

std::vector<uint32_t> SubsetItems(uint32_t subset, uint32_t alphabetSize) {
  std::vector<uint32_t> items;
  for (uint32_t i = 0; i < alphabetSize; ++i)
    if (subset & (1u << i)) items.push_back(i);
  return items;
}

}  // namespace tilefixtures
