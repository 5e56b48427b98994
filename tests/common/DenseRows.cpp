/*
 * Builds the rows from one generator that runs on across items and rows, stepping once per item.
 */
#include "DenseRows.h"

namespace testcommon {

std::string DenseRows(uint32_t numRows, uint32_t first, uint32_t numItems, uint32_t oneIn,
                      uint32_t seed) {
  std::string rows;
  uint32_t state = seed;
  for (uint32_t r = 0; r < numRows; ++r) {
    for (uint32_t item = first; item < first + numItems; ++item) {
      state = state * 1103515245u + 12345u;
      // Uses the high bits, as the low bits of such a generator repeat quickly.
      if ((state >> 16) % oneIn != 0) rows += std::to_string(item) + " ";
    }
    rows += "\n";
  }
  return rows;
}

}  // namespace testcommon
