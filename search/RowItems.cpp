#include "search/RowItems.h"

#include <algorithm>
#include <span>
#include <vector>

#include "search/TileCandidates.h"

namespace {

// Calls visit(p, r) for every row r of every candidate p, band of rows after band: within a
// band, positions ascend per row as in one pass, but the writes a visit makes stay in a part
// of the per-row arrays small enough for the cache. Each band costs a step per candidate, so
// there are never more bands than a quarter of the occurrences per candidate.
template <typename Visit>
void VisitInRowBands(const TileCandidates& top, uint32_t numRows, Visit&& visit) {
  constexpr uint64_t kBandRows = 1 << 16;
  uint64_t occurrences = 0;
  for (uint32_t p = 0; p < top.count; ++p) occurrences += top.supports[p];
  const uint64_t bands = std::max<uint64_t>(
      1, std::min<uint64_t>(numRows / kBandRows + 1, occurrences / (4 * uint64_t{top.count} + 1)));
  const uint64_t bandRows = (numRows + bands - 1) / bands;
  std::vector<uint32_t> next(top.count, 0);
  for (uint64_t bandStart = 0; bandStart < numRows; bandStart += bandRows) {
    const uint64_t bandEnd = bandStart + bandRows;
    for (uint32_t p = 0; p < top.count; ++p) {
      const std::span<const uint32_t> rows = top.Rows(p);
      uint32_t i = next[p];
      for (; i < rows.size() && rows[i] < bandEnd; ++i) visit(p, rows[i]);
      next[p] = i;
    }
  }
}

}  // namespace

void RowItems::Build(const TileCandidates& top, uint32_t numRows) {
  starts.assign(numRows + 1, 0);
  VisitInRowBands(top, numRows, [&](uint32_t, uint32_t r) { ++starts[r + 1]; });
  for (uint32_t r = 0; r < numRows; ++r) starts[r + 1] += starts[r];
  positions.resize(starts[numRows]);
  std::vector<uint32_t> filled(starts.begin(), starts.end() - 1);
  VisitInRowBands(top, numRows, [&](uint32_t p, uint32_t r) { positions[filled[r]++] = p; });
}
