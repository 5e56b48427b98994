#pragma once
#include <cstdint>
#include <span>
#include <vector>

class PairSupports;

// Per depth of a walk over bit sets, the support of every pair of the level's candidates
// within the level's rows: what each of its existence questions counts at its root, and a
// bound below every node of theirs that is tighter than the whole database's pairs. Built
// when a level's first question asks; a pair the level above (at the top, the database)
// already bounds below what any recorded set needs keeps that bound instead of a count.
class LevelPairs {
 public:
  struct Level {
    const uint64_t* bits;  // candidate j's rows are bits[j * words ...]
    uint32_t words;
    std::span<const uint32_t> supports;
    const uint32_t* items;  // alphabet positions
    uint32_t depth;
    // The level's questions ask about this threshold or a higher one, and sets of at most
    // maxLength items.
    uint64_t threshold;
    uint32_t maxLength;
  };

  // The level at `depth` is about to change.
  void Forget(uint32_t depth) {
    if (depth < tables.size()) tables[depth].known = false;
  }
  // Whether the table at `depth` holds for the level there, asked at this threshold and
  // length limit.
  bool Known(uint32_t depth, uint64_t threshold, uint32_t maxLength) const {
    return Known(depth) && threshold >= tables[depth].threshold &&
           maxLength <= tables[depth].maxLength;
  }
  // `top` holds the database's pairs of the top level's alphabet positions.
  void Build(const Level& level, const PairSupports& top);
  // Candidate i's pairs at `depth`, indexed by candidate.
  const uint32_t* With(uint32_t depth, uint32_t i) const {
    const Table& table = tables[depth];
    return &table.supports[static_cast<size_t>(i) * table.count];
  }

 private:
  struct Table {
    bool known = false;
    uint64_t threshold = 0;  // that it was built for
    uint32_t maxLength = 0;
    uint32_t count = 0;
    std::vector<uint32_t> supports;  // count x count
    std::vector<uint32_t> indexOf;   // per alphabet position of a candidate: its index
  };
  bool Known(uint32_t depth) const { return depth < tables.size() && tables[depth].known; }
  // Where the pairs one level up (the database's at the top) are found for the level's
  // candidates: aboveIndex, and candidate a's row there, null where they are not known.
  void MapAbove(const Level& level);
  const uint32_t* AboveRow(const Level& level, const PairSupports& top, uint32_t a) const;
  // Candidate a's row of the table being built, and its mirror below the diagonal.
  void FillRow(const Level& level, const PairSupports& top, uint32_t a);

  std::vector<Table> tables;
  // Per candidate of the level being built, its index one level up, or at the top its
  // alphabet position; empty where the level up's table is not known.
  std::vector<uint32_t> aboveIndex;
  std::vector<uint32_t> toCount;
  std::vector<uint32_t> counted;
};
