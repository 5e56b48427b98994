#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "common/TileFixtures.h"

namespace tilefixtures {

// Rows over the codes 0 .. alphabetSize-1, each item in each row with chance `density`.
Rows RandomRows(std::mt19937& random, uint32_t numRows, uint32_t alphabetSize, double density);

// Each row as a mask of its items, for oracles that enumerate every subset of a small alphabet.
std::vector<uint32_t> RowMasks(const Rows& rows);
// How many rows hold every item of `subset`.
uint32_t SupportOf(const std::vector<uint32_t>& masks, uint32_t subset);
// The items of `subset`, ascending.
std::vector<uint32_t> SubsetItems(uint32_t subset, uint32_t alphabetSize);

// How a random database is drawn; each field adds one kind of structure a search can get wrong.
struct RandomShape {
  const char* name;
  uint32_t numRows;  // rows drawn, before copies
  uint32_t numItems;
  double density;  // chance of the first item in a row
  // Item i's chance is density / (1 + tail * i): a few frequent items, many rare ones.
  double tail;
  // Blocks of rows x items whose areas share a few values, so that areas tie.
  uint32_t plantedTiles;
  uint32_t copies;  // every drawn row stands this many times, so that supports tie
  // Item i has code firstCode + i * codeStep: beyond 16 bits when large.
  uint32_t firstCode;
  uint32_t codeStep;
  // The most frequent item gets the lowest code, as translated reading does.
  bool codesByFrequency;
  // A dense corner in sparse data: cornerRows rows hold each of the last cornerItems items with
  // chance cornerDensity, so that rare items share long rows.
  uint32_t cornerRows = 0;
  uint32_t cornerItems = 0;
  double cornerDensity = 0;
};

// Test listings name a shape rather than dump its bytes.
inline void PrintTo(const RandomShape& shape, std::ostream* os) { *os << shape.name; }

// A database drawn in `shape` from `seed`, with a reversing translator (AddReversingTranslator).
std::unique_ptr<Database> RandomDatabase(const RandomShape& shape, uint32_t seed);

}  // namespace tilefixtures
