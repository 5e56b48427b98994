#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "search/LevelSlots.h"
#include "search/NodeRowItems.h"
#include "support/UnsetVector.h"

struct TileCandidates;

// Builds a node's children from the rows of the extended prefix, handing each row to every
// later candidate it holds, instead of one merge per candidate pair; cheaper where rows are
// short next to the number of candidates, as in sparse data.
class ProjectedChildren {
 public:
  explicit ProjectedChildren(const NodeRowItems& rows) : rows(rows) {}
  void Load(uint32_t alphabetSize);
  // Whether projecting candidate idx's rows costs less than merging it with each later one;
  // `depth` is the candidates' own.
  bool Cheaper(const TileCandidates& candidates, uint32_t idx, uint32_t depth) const;
  // The same children, in the same order, as merging: candidate j > idx with the rows it
  // shares with idx, non-empty ones only; adds each child row to rowCounts. `depth` is the
  // candidates' own. `sharedByRank`, where given, holds those numbers of rows for the
  // candidates after idx, the last first, over rows narrowed at `depth`.
  void Build(const TileCandidates& candidates, uint32_t idx, uint32_t depth,
             TileCandidates& children, std::vector<uint32_t>& rowCounts,
             std::span<const uint32_t> sharedByRank);
  // To be called whenever `level`'s candidates are about to change, however they are built.
  void Changing(const TileCandidates& level) { slots.Changing(level); }

 private:
  // Counts, per later candidate, the rows it shares with idx into `shared`, and adds each
  // row's count to rowCounts.
  void CountShared(std::span<const uint32_t> rowsOfIdx, uint32_t idx, bool narrowedHere,
                   std::vector<uint32_t>& rowCounts);
  // The same from counts at hand; each row adds the candidates that follow idx in it.
  void TakeShared(const TileCandidates& candidates, uint32_t idx, uint32_t depth,
                  std::span<const uint32_t> sharedByRank, std::vector<uint32_t>& rowCounts);

  const NodeRowItems& rows;
  LevelSlots slots;
  std::vector<UnsetVector<uint32_t>> rowsOf;  // per candidate, its rows shared with idx
  std::vector<uint32_t> shared;               // per candidate, their number; zero between uses
  std::vector<uint32_t*> writeAt;             // per candidate, where its next row goes
};
