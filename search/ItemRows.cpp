#include "search/ItemRows.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>

#include "db/Database.h"
#include "db/RowCodes.h"

namespace {

constexpr uint32_t kAbsent = 0xFFFFFFFF;

// Alphabet position per item code: a direct table for the usual codes 0..n-1 (a lookup per
// item occurrence), a hash map for sparse ones. A code listed twice keeps its first position.
class PositionTable {
 public:
  PositionTable(const uint32_t* alphabet, uint32_t alphabetSize) {
    const uint32_t largest =
        alphabetSize == 0 ? 0 : *std::max_element(alphabet, alphabet + alphabetSize);
    const bool direct = largest < uint64_t{4} * alphabetSize + 1024;
    if (direct) table.assign(alphabetSize == 0 ? 0 : size_t{largest} + 1, kAbsent);
    for (uint32_t p = 0; p < alphabetSize; ++p) {
      if (!direct)
        sparse.emplace(alphabet[p], p);
      else if (table[alphabet[p]] == kAbsent)
        table[alphabet[p]] = p;
    }
    identity = true;
    for (uint32_t p = 0; identity && p < alphabetSize; ++p) identity = alphabet[p] == p;
  }

  // Whether every item is its own position: codes 0..n-1 in order, as a read file has them.
  bool Identity() const { return identity; }

  uint32_t Of(uint32_t item, uint32_t row) const {
    uint32_t position = kAbsent;
    if (item < table.size()) {
      position = table[item];
    } else if (table.empty()) {
      const auto found = sparse.find(item);
      if (found != sparse.end()) position = found->second;
    }
    if (position == kAbsent)
      throw std::string("TileMiner::MineTiles - Item ") + std::to_string(item) + " of row " +
          std::to_string(row) + " is not in the alphabet";
    return position;
  }

 private:
  std::vector<uint32_t> table;
  bool identity = false;
  std::unordered_map<uint32_t, uint32_t> sparse;
};

// Fills every candidate's row list in place, sized first by the rows the database counts for
// its item; a list that outgrows its count grows, and each is cut to the rows it got.
class RowListWriter {
 public:
  // No list holds more than `numRows` rows, whatever a count says.
  RowListWriter(TileCandidates& top, const uint32_t* expectedRows, uint32_t numRows)
      : top(top), next(top.count), limit(top.count) {
    for (uint32_t p = 0; p < top.count; ++p) {
      top.rowLists[p].resize(expectedRows != nullptr ? std::min(expectedRows[p], numRows) : 0);
      Point(p, 0);
    }
  }

  // Adds `row` to the lists of `positions`; false at a position beyond the lists, whose row
  // is then added in part.
  bool AddRow(uint32_t row, std::span<const uint32_t> positions) {
    // Held in registers: a store to a list could otherwise be taken to move them.
    uint32_t** const nextOf = next.data();
    uint32_t* const* const limitOf = limit.data();
    const uint32_t count = top.count;
    for (uint32_t p : positions) {
      if (p >= count) [[unlikely]]
        return false;
      if (nextOf[p] == limitOf[p]) [[unlikely]]
        Grow(p);
      *nextOf[p]++ = row;
    }
    return true;
  }

  // Cuts the lists to their rows and sets the supports.
  void Finish() {
    for (uint32_t p = 0; p < top.count; ++p) {
      const size_t got = static_cast<size_t>(next[p] - top.rowLists[p].data());
      top.rowLists[p].resize(got);
      top.supports[p] = static_cast<uint32_t>(got);
    }
  }

 private:
  void Point(uint32_t p, size_t filled) {
    auto& rows = top.rowLists[p];
    next[p] = rows.data() + filled;
    limit[p] = rows.data() + rows.size();
  }

  void Grow(uint32_t p) {
    auto& rows = top.rowLists[p];
    const size_t filled = rows.size();
    rows.resize(std::max<size_t>(16, 2 * filled));
    Point(p, filled);
  }

  TileCandidates& top;
  std::vector<uint32_t*> next;
  std::vector<uint32_t*> limit;
};

}  // namespace

SearchInput LoadSearchInput(const Database& database) {
  const uint32_t alphabetSize = database.GetAlphabetSize();
  const uint32_t numRows = database.GetNumRows();
  const uint32_t* alphabet = database.GetAlphabet();
  SearchInput input;
  input.codes.assign(alphabet, alphabet + alphabetSize);
  TileCandidates& top = input.top;
  std::vector<uint32_t>& rowLengths = input.rowLengths;
  top.Clear();
  top.Reserve(alphabetSize);
  top.count = alphabetSize;
  PositionTable positionOf(alphabet, alphabetSize);
  for (uint32_t p = 0; p < alphabetSize; ++p) top.items[p] = p;

  rowLengths.assign(numRows, 0);
  RowListWriter lists(top, database.GetAlphabetNumRows(), numRows);
  std::vector<uint32_t> positions;
  VisitRowCodes(database, [&](uint32_t r, std::span<const uint32_t> items) {
    rowLengths[r] = static_cast<uint32_t>(items.size());
    if (positionOf.Identity() && lists.AddRow(r, items)) return;
    // Of() refuses an item beyond the alphabet, which is what stops an identity's row above.
    positions.clear();
    for (uint32_t item : items) positions.push_back(positionOf.Of(item, r));
    lists.AddRow(r, positions);
  });
  lists.Finish();
  return input;
}
