#pragma once
#include <cstdint>
#include <string>

namespace testcommon {

// FIMI rows over the items first .. first + numItems - 1, each item left out of a row with a
// chance of one in `oneIn` (seeded, so every run gets the same rows).
std::string DenseRows(uint32_t numRows, uint32_t first, uint32_t numItems, uint32_t oneIn,
                      uint32_t seed);

}  // namespace testcommon
