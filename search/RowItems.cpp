#include "search/RowItems.h"

#include "search/TileCandidates.h"

void RowItems::Build(const TileCandidates& top, uint32_t numRows) {
  starts.assign(numRows + 1, 0);
  for (uint32_t p = 0; p < top.count; ++p)
    for (uint32_t r : top.Rows(p)) ++starts[r + 1];
  for (uint32_t r = 0; r < numRows; ++r) starts[r + 1] += starts[r];
  positions.resize(starts[numRows]);
  std::vector<uint32_t> filled(starts.begin(), starts.end() - 1);
  for (uint32_t p = 0; p < top.count; ++p)
    for (uint32_t r : top.Rows(p)) positions[filled[r]++] = p;
}
