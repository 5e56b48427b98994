#pragma once
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "search/LevelPairs.h"
#include "search/LevelSlots.h"
#include "support/UnsetVector.h"

class NodeRowItems;
class PairSupports;
struct TileCandidates;

// Answers whether the subtree below one candidate of a search level holds a set that would
// be recorded, by a rare-first search: each set is extended only by more frequent
// candidates, so supports fall quickly and the bounds cut near the start. Dense levels count
// extensions by AND-ing bit sets over the level's rows, sparse ones by reading the rows'
// items.
class ExistenceSearch {
 public:
  struct Query {
    const TileCandidates* level;
    std::span<const uint32_t> levelRows;  // the level prefix's rows, ascending
    uint32_t idx;                         // the candidate whose subtree is asked about
    uint32_t length;                      // of the prefix extended by candidate idx
    uint64_t threshold;
    uint32_t minLength;
    uint32_t maxLength;
    // Checked at every node; once set the answer is "may hold", so that the caller descends
    // and stops there.
    const std::atomic<bool>* stopRequested;
  };

  // A level held as bit sets by its caller: candidate j's rows are bits[j * words ...].
  struct BitQuery {
    const uint64_t* bits;
    uint32_t words;
    std::span<const uint32_t> supports;
    uint32_t idx;
    uint32_t length;
    uint64_t threshold;
    uint32_t minLength;
    uint32_t maxLength;
    const std::atomic<bool>* stopRequested;
    // The candidates' alphabet positions and the top level's pair supports: where both are
    // given, the level's own pairs are counted once for all its questions and spare counts
    // below them.
    const uint32_t* items = nullptr;
    const PairSupports* pairs = nullptr;
  };

  explicit ExistenceSearch(const NodeRowItems& rowItems) : rowItems(rowItems) {}
  void Reset(uint32_t alphabetSize);
  // To be called whenever `level`'s candidates are about to change.
  void Changing(const TileCandidates& level) {
    slots.Changing(level);
    if (counted.level == &level) counted.level = nullptr;
  }
  // To be called whenever the bit-set level at `depth` is about to change.
  void LevelChanged(uint32_t depth) { levelPairs.Forget(depth); }
  // Whether some non-empty set S of the candidates after idx gives length + |S| within the
  // length limits and support(idx + S) x (length + |S|) >= threshold.
  bool Exists(const Query& query);
  bool Exists(const BitQuery& query);
  // After a bit-set query answered yes: the candidates (level indices) of a set S that makes
  // it so, found where a count reached (bit-set counts stop there); empty where the answer
  // came from a stop.
  std::span<const uint32_t> Witness() const { return witness; }
  // Where the last query, about candidate idx of `level`, counted every candidate after idx
  // over the level's narrowed rows: per rank (the level's last candidate first), how many of
  // idx's rows hold it. Else empty.
  std::span<const uint32_t> SharedRowsByRank(const TileCandidates& level, uint32_t idx) const;

 private:
  // What follows a node's set in one of its rows: runRanks[start, start + length), the ranks
  // of the candidates the row holds after the set's rarest item, ascending.
  struct Run {
    uint32_t start;
    uint32_t length;
  };
  struct Node {
    uint32_t support = 0;
    // Extension candidates left, rarest first; where the query works on row lists, by rank
    // (RankOf), which is nearly so.
    std::vector<uint32_t> items;
    std::vector<uint32_t> counts;  // their supports within the node's rows
    // Where the query works on bit sets: the node's rows, the level's own for the root and
    // `bits` below it.
    const uint64_t* rowBits = nullptr;
    std::vector<uint64_t> bits;
    // The items it is counted on, where the pair supports narrowed them.
    std::vector<uint32_t> candidates;
    // Where it works on row lists: the node's rows that go on after its set, and those of
    // each item extending it, itemRuns[itemStarts[i], itemEnds[i]).
    std::span<const Run> runs;
    std::vector<Run> itemRuns;
    std::vector<uint32_t> itemStarts;
    std::vector<uint32_t> itemEnds;
  };
  enum class Reach { None, Tile, Maybe };
  // What the counts (or upper bounds of them) of a node allow, and for Maybe the length of
  // the longest set below it they allow.
  struct Bound {
    Reach reach;
    uint32_t longest = 0;
  };

  // Takes the query's limits; true when the bounds leave nothing to search for.
  template <typename AnyQuery>
  bool Hopeless(const AnyQuery& query, uint32_t support, uint32_t following);
  // Makes the witness a candidate after idx whose pair with it, in `together`, is a tile of
  // length + 1 items; called where one is.
  void NoteTileAmong(const uint32_t* together, uint32_t idx, uint32_t length);
  // The candidates after idx of a level of `count`, nearly rarest first, into `into`.
  void ListFollowing(uint32_t count, uint32_t idx, std::vector<uint32_t>& into);
  void PrepareLevel(const Query& query);
  void BuildBits();
  // Sets the root of a row-list query up counted, or of a bit-set one ready to count; true
  // for the row-list case.
  bool StartRoot(const Query& query, Node& root);
  // The root's runs: the candidates after the query's own in each of its rows; calls
  // onRun(begin, end) for each run as it is made.
  template <typename OnRun>
  void BuildRootRuns(std::span<const uint32_t> rows, OnRun&& onRun);
  // Counts the ranks visitRanks(count) gives, count(rank, items following it in its row),
  // into the node's items and counts, and the followers into cellTallies.
  template <typename VisitRanks>
  void CountRanks(Node& node, VisitRanks&& visitRanks);
  // Counts the candidates after the query's own in the root's rows.
  void CountRootRows(Node& root);
  // Calls count(rank, items following it in its row) for the root's narrowed rows.
  template <typename OnItem>
  void VisitNarrowedRootRows(OnItem&& count);
  // CountRootRows over narrowed rows, every one of the `ranks` after the query's looked at.
  void CountEveryRank(Node& root, uint32_t ranks);
  // The runs of a root that CountRootRows counted over whole rows, and their followers.
  void ReadRootRuns(Node& root);
  // Plans and makes the runs of the extensions of the node at `depth` that may hold a
  // recorded set, its own first where a root has none yet; false where none may.
  bool ExtendRuns(uint32_t depth, uint32_t length);
  void CountRuns(Node& node);
  // Calls visit(rank, items following it) for every item of a run.
  template <typename Visit>
  static void VisitRun(const uint32_t* run, const uint32_t* end, Visit&& visit);
  void SortRanks(UnsetVector<uint32_t>& ranks);
  // Whether the node's runs leave rows enough for a recorded set below it, by their lengths
  // alone.
  bool RunsMayReach(const Node& node, uint32_t length);
  // What reading the root's rows costs, in items; where the rows are narrowed (at the level's
  // `depth`) it takes their followers of the query's candidate.
  uint64_t ReadRootRows(uint32_t depth);
  // The same as RunsMayReach for the root's narrowed rows, before any count.
  bool RootRowsMayReach(uint32_t length);
  // The same over rows (runs or narrowed rows): laterOf gives a row's items after the set.
  template <typename PerRow, typename LaterOf>
  bool LaterItemsMayReach(const PerRow& perRow, LaterOf laterOf, uint32_t length);
  bool SearchRuns(uint32_t depth, uint32_t length);
  bool Search(uint32_t depth, std::span<const uint32_t> items, uint32_t length);
  // Search's work once the node's items are counted.
  bool Explore(uint32_t depth, uint32_t length);
  // Explore's once the counts' bound says Maybe.
  bool ExploreWithin(uint32_t depth, uint32_t length, Bound bound);
  // Counts the node's extensions; true when one of them already is a recorded tile.
  bool Count(Node& node, std::span<const uint32_t> items, uint32_t length);
  // Stops early, answering true, at a count of `enough`.
  bool CountByBits(Node& node, std::span<const uint32_t> items, uint64_t enough);
  void CountBitRows(Node& node, std::span<const uint32_t> items);
  // Whether the subtree of the node's i-th item may reach the threshold by its count.
  bool Promising(const Node& node, uint32_t i, uint32_t length) const;
  // Plans the runs of each of the node's extensions that may hold a recorded set, by its
  // count and the items following it in its rows (cellTallies); false where none may.
  bool PlanRuns(Node& node, uint32_t length);
  // Makes the planned runs.
  void SplitRuns(Node& node);
  void TallyRow(uint32_t r);
  void KeepCounted(Node& node, std::span<const uint32_t> items);
  // The node of node's set extended by its i-th item.
  void MakeChild(const Node& node, uint32_t i, Node& child) const;
  // What a node's counts, in any order, allow: no recorded set, a recorded set of one more
  // item, or perhaps a longer one.
  Bound CountsReach(std::span<const uint32_t> counts, uint32_t length) const;
  // The fewest rows, at least one, with which a set of `extended` items reaches the threshold.
  uint64_t NeedAt(uint64_t extended) const;
  static uint32_t CountAtLeast(std::span<const uint32_t> counts, uint64_t least);
  // Whether the query has pair supports that, at this depth of the search, spare enough
  // counts to pay for looking them up.
  bool WorthPairing(uint32_t depth);
  // Keeps as `kept` those of `items` whose count below the extension by `pivot`, with
  // `support` rows, may still reach by the pair supports and boundOf(k), a bound of the
  // count of items[k] (its count or support so far); false when too few are left for any
  // set to reach.
  template <typename BoundOf>
  bool KeepPairable(uint32_t depth, uint32_t pivot, uint32_t support,
                    std::span<const uint32_t> items, BoundOf boundOf, uint32_t length,
                    std::vector<uint32_t>& kept);
  // Drops the node's items whose count falls short of the threshold at length `longest`, or
  // is none: no set below the node holds them.
  void DropTooRare(Node& node, uint32_t longest) const;
  // The query whose root CountEveryRank counted last, and its counts per rank.
  struct CountedRoot {
    const TileCandidates* level = nullptr;
    uint32_t idx = 0;
    uint32_t ranks = 0;
  };
  // Where a search over a level of row lists takes candidate j: the level falls in support
  // nearly everywhere (children are sorted so; pruning moves a few), so the last is taken
  // first, which also keeps narrowed rows, read from their ends, in this order.
  uint32_t RankOf(uint32_t j) const { return RankOf(lastCandidate, j); }
  // The same with the last candidate at hand, kept in a register where a loop needs it.
  static uint32_t RankOf(uint32_t last, uint32_t j) { return last - j; }
  const uint64_t* ItemBits(uint32_t item) const {
    return bitsBase + static_cast<size_t>(item) * words;
  }

  const NodeRowItems& rowItems;
  LevelSlots slots;
  const TileCandidates* level = nullptr;
  std::span<const uint32_t> levelRows;
  uint64_t levelItems = 0;        // the items the level rows hold for its candidates
  uint32_t lastCandidate = 0;     // the level's
  std::vector<uint32_t> noRows;
  bool bitsBuilt = false;
  bool rowMode = false;           // the current query works on row lists
  bool narrowedHere = false;      // its level's rows list its candidates (NodeRowItems)
  uint32_t words = 0;
  uint32_t levelWords = 0;         // of the bit sets built for a level of row lists
  const uint64_t* bitsBase = nullptr;
  std::vector<uint32_t> localRow;  // per database row: its position among the level rows
  std::vector<uint64_t> itemBits;  // per candidate its rows, `words` each
  std::vector<uint32_t> tallies;      // per candidate, where bit sets are counted by rows
  std::vector<uint32_t> rankTallies;  // per rank, where rows or runs are; zero between counts
  CountedRoot counted;
  std::vector<uint32_t> countedRanks;  // per rank, the counts of `counted`
  // Per rank where runs are counted: the items following it in the rows counted.
  std::vector<uint64_t> cellTallies;
  // The ranks a count over runs met, so that its cost follows the runs.
  UnsetVector<uint32_t> touched;
  std::vector<uint32_t> runRanks;  // every run of the current row-list query
  std::vector<Run> rootRuns;
  std::vector<uint32_t> runsOfLength;
  std::span<const uint32_t> rootRows;
  uint64_t rootRowItems = 0;  // ReadRootRows' cost, at least the runs' items
  std::span<const uint32_t> rootFollowers;
  static constexpr uint32_t kShareOne = 1 << 16;
  static constexpr uint64_t kRowsOverWords = 8;  // a root's row items per word, at most
  // Row items to a rank from which a root's count looks at every rank (CountEveryRank).
  static constexpr uint64_t kItemsPerRankRead = 1;
  std::vector<uint64_t> rankMarks;  // per rank of the level, zero between uses
  uint32_t queryIdx = 0;
  std::vector<uint32_t> itemIndex;  // per candidate or rank: its index among a node's items
  std::vector<uint32_t> itemStamps;
  uint32_t itemStamp = 0;
  std::vector<uint32_t> rootItems;
  std::vector<Node> nodes;
  uint64_t threshold = 0;
  bool paired = false;     // the current query has pair supports
  uint32_t walkDepth = 0;  // of the current query's level
  LevelPairs levelPairs;
  std::vector<uint32_t> pairSavings;    // per depth, of kShareOne: the counts pairs spared
  uint32_t nodesUnpaired = 0;
  const std::atomic<bool>* stopRequested = nullptr;
  uint32_t minLength = 0;
  uint32_t maxLength = 0;
  std::vector<uint32_t> witness;  // of the bit-set query answered last
};
