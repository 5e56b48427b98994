/*
 * Turns a shape, a size and a seed into rows of item ids and writes them as text, one row per
 * line. A single Random, seeded in WriteFimi, is passed by reference through all the drawing, so
 * the number and order of draws are part of the output: adding or moving one changes the rows
 * after it. The kShapes table ties a shape to its name, default size and row generator. Generators
 * may leave a row unsorted; WriteRows sorts it before printing.
 */
#include "GeneratedData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "support/FileHandle.h"

namespace generated {

namespace {

using Row = std::vector<uint32_t>;

// SplitMix64: tiny, fast, and the same stream everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    // The added constant is odd, so the state passes through all 64-bit values before repeating,
    // and a seed of 0 works too.
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Uniform in [0, n).
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Unit() * n); }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state;
};

// Draws indexes 0 .. n-1 with chances proportional to `weights`.
class WeightedDraw {
 public:
  explicit WeightedDraw(const std::vector<double>& weights) : cumulative(weights.size()) {
    std::partial_sum(weights.begin(), weights.end(), cumulative.begin());
  }
  uint32_t Draw(Random& random) const {
    const double target = random.Unit() * cumulative.back();
    // Weights 1, 0.5, 0.25 have the sums 1, 1.5, 1.75; a target of 1.2 lands on index 1, the first
    // sum above it. The min below keeps the index in range even for a target equal to the total.
    const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), target);
    return static_cast<uint32_t>(std::min<size_t>(at - cumulative.begin(), cumulative.size() - 1));
  }

 private:
  std::vector<double> cumulative;
};

// Item ids in a seeded order, so that popularity does not follow the ids.
std::vector<uint32_t> ShuffledIds(Random& random, uint32_t n) {
  std::vector<uint32_t> ids(n);
  std::iota(ids.begin(), ids.end(), 0u);
  // Position i-1 may swap with itself, which a uniform shuffle needs.
  for (uint32_t i = n; i > 1; --i) std::swap(ids[i - 1], ids[random.Below(i)]);
  return ids;
}

// Session lengths: geometric around 8 items, with 3% long sessions of 60 to 150.
uint32_t SessionLength(Random& random) {
  if (random.Chance(0.03)) return 60 + random.Below(91);
  // 1 - Unit() is never 0, so the logarithm stays finite. A draw of 0.5 gives 1 + floor(5.54) = 6
  // items.
  const double length = 1 + std::floor(-8.0 * std::log(1.0 - random.Unit()));
  return static_cast<uint32_t>(std::min(length, 150.0));
}

std::vector<Row> ClickStreamRows(Random& random, ShapeSize size) {
  std::vector<double> zipf(size.items);
  for (uint32_t rank = 0; rank < size.items; ++rank) zipf[rank] = 1.0 / (rank + 1);
  const WeightedDraw popular(zipf);
  const std::vector<uint32_t> ids = ShuffledIds(random, size.items);
  constexpr uint32_t kTopics = 40, kTopicPages = 30;
  std::vector<Row> topics(kTopics);
  for (Row& topic : topics)
    for (uint32_t p = 0; p < kTopicPages; ++p) topic.push_back(ids[popular.Draw(random)]);

  std::vector<Row> rows(size.rows);
  // Shared by all rows, so each row clears just the marks it set instead of the whole table.
  std::vector<char> seen(size.items, 0);
  for (Row& row : rows) {
    // A row cannot hold more distinct items than exist. It may still end shorter: a length of 10
    // allows at most 40 draws.
    const uint32_t length = std::min(SessionLength(random), size.items);
    const Row* topic = random.Chance(0.6) ? &topics[random.Below(kTopics)] : nullptr;
    // Duplicates are drawn again, within a bound, so that rare rows of many popular items end.
    for (uint32_t tries = 0; row.size() < length && tries < 4 * length; ++tries) {
      const uint32_t item = topic && random.Chance(0.5) ? (*topic)[random.Below(kTopicPages)]
                                                       : ids[popular.Draw(random)];
      if (!seen[item]) {
        seen[item] = 1;
        row.push_back(item);
      }
    }
    for (uint32_t item : row) seen[item] = 0;
  }
  return rows;
}

std::vector<Row> DenseRows(Random& random, ShapeSize size) {
  // Two classes, each with about a third of the items nearly always present: long tiles
  // over half of the rows, and many item sets of nearly the same area.
  constexpr uint32_t kClasses = 2;
  std::vector<std::vector<double>> chance(kClasses, std::vector<double>(size.items));
  for (auto& perItem : chance)
    for (double& p : perItem)
      p = random.Chance(0.35) ? 0.88 + 0.115 * random.Unit() : 0.1 + 0.5 * random.Unit();
  std::vector<Row> rows(size.rows);
  for (Row& row : rows) {
    const auto& perItem = chance[random.Below(kClasses)];
    for (uint32_t item = 0; item < size.items; ++item)
      if (random.Chance(perItem[item])) row.push_back(item);
  }
  return rows;
}

std::vector<Row> ConnectLikeRows(Random& random, ShapeSize size) {
  constexpr uint32_t kValues = 3, kPhases = 3;
  // Rounds down: 129 items give 43 attributes, while 80 would give 26 and leave ids 78 and 79
  // unused.
  const uint32_t attributes = size.items / kValues;
  // Per phase and attribute, the chance of the dominating value (the empty square): near 1
  // for many attributes, as for the top rows of a board.
  std::vector<std::vector<double>> blank(kPhases, std::vector<double>(attributes));
  // The cube pushes chances towards 1: a draw of 0.5 gives 0.9375, and none falls below 0.5.
  for (auto& perAttribute : blank)
    for (double& p : perAttribute) p = 1.0 - 0.5 * std::pow(random.Unit(), 3.0);
  std::vector<Row> rows(size.rows);
  for (Row& row : rows) {
    const auto& perAttribute = blank[random.Below(kPhases)];
    for (uint32_t a = 0; a < attributes; ++a) {
      const uint32_t value = random.Chance(perAttribute[a]) ? 0 : 1 + random.Below(kValues - 1);
      // Each attribute owns three consecutive ids: attribute 2 with value 1 becomes item 7.
      row.push_back(a * kValues + value);
    }
  }
  return rows;
}

void WriteRows(std::vector<Row>& rows, const std::string& path) {
  FileHandle file(fopen(path.c_str(), "w"));
  if (!file) throw std::runtime_error("cannot write " + path);
  for (Row& row : rows) {
    std::sort(row.begin(), row.end());
    for (size_t i = 0; i < row.size(); ++i) fprintf(file.get(), i ? " %u" : "%u", row[i]);
    fputc('\n', file.get());
  }
  // Buffered output may fail only on closing, so that result counts too. The release keeps the
  // handle from closing the file again.
  if (ferror(file.get()) || fclose(file.release()) != 0)
    throw std::runtime_error("cannot write " + path);
}

struct ShapeEntry {
  Shape shape;
  const char* name;
  ShapeSize size;
  std::vector<Row> (*rows)(Random&, ShapeSize);
};

const ShapeEntry kShapes[] = {
    {Shape::ClickStream, "clickstream", {77000, 3300}, ClickStreamRows},
    {Shape::Dense, "dense", {3000, 80}, DenseRows},
    {Shape::ConnectLike, "connectlike", {67557, 129}, ConnectLikeRows},
};

const ShapeEntry& EntryOf(Shape shape) {
  for (const ShapeEntry& entry : kShapes)
    if (entry.shape == shape) return entry;
  // Reached when a Shape has no row in kShapes, so a new shape needs an entry there.
  throw std::logic_error("unknown shape");
}

}  // namespace

ShapeSize DefaultSize(Shape shape) { return EntryOf(shape).size; }

const char* ShapeName(Shape shape) { return EntryOf(shape).name; }

// Leaves `shape` untouched when no name matches.
bool ParseShape(const std::string& name, Shape& shape) {
  for (const ShapeEntry& entry : kShapes)
    if (name == entry.name) {
      shape = entry.shape;
      return true;
    }
  return false;
}

void WriteFimi(Shape shape, ShapeSize size, uint64_t seed, const std::string& path) {
  Random random(seed);
  std::vector<Row> rows = EntryOf(shape).rows(random, size);
  WriteRows(rows, path);
}

// The folder must already exist, since opening the file does not create it.
std::string WriteFimiInto(Shape shape, uint64_t seed, const std::string& folder) {
  const std::string path = folder + "/" + ShapeName(shape) + "-" + std::to_string(seed) + ".dat";
  WriteFimi(shape, DefaultSize(shape), seed, path);
  return path;
}

}  // namespace generated
