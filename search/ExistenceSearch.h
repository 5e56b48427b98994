#pragma once
#include <cstdint>
#include <span>
#include <vector>

struct TileCandidates;

// Answers whether the rows of a prefix hold an extension that would be recorded, by a
// rare-first search over bit sets of the prefix's rows: each set is extended only by more
// frequent candidates, so supports fall quickly and the bounds cut near the start.
class ExistenceSearch {
 public:
  struct Query {
    std::span<const uint32_t> prefixRows;  // ascending; every candidate's rows lie within
    const TileCandidates* candidates;      // sorted by descending support
    uint32_t prefixLength;
    uint64_t threshold;
    uint32_t minLength;
    uint32_t maxLength;
  };

  // Whether some non-empty set S of the candidates has prefixLength + |S| within the length
  // limits and support(S) x (prefixLength + |S|) >= threshold.
  bool Exists(const Query& query);

 private:
  struct Level {
    std::vector<uint32_t> items;   // extension candidates left, rarest first
    std::vector<uint32_t> counts;  // their supports within the level's rows
    std::vector<uint32_t> sorted;  // the counts, descending
    std::vector<uint64_t> bits;    // the rows of the level's set
  };

  void LoadBits(const Query& query);
  // The set whose rows are levels[depth].bits, of `length` items with the prefix, extended
  // by the candidates in `items`.
  bool Search(uint32_t depth, std::span<const uint32_t> items, uint32_t length);
  enum class Reach { None, Tile, Maybe };
  // What the counts of a level allow: no recorded set, a recorded set of one more item, or
  // perhaps a longer one.
  Reach CountsReach(Level& level, uint32_t length) const;

  uint32_t words = 0;
  uint64_t threshold = 0;
  uint32_t minLength = 0;
  uint32_t maxLength = 0;
  std::vector<uint32_t> localRow;    // per database row: its position among the prefix rows
  std::vector<uint64_t> itemBits;    // per candidate (rarest first) its rows, `words` each
  std::vector<uint32_t> rootItems;
  std::vector<Level> levels;
};
