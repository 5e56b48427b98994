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
  }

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
  std::unordered_map<uint32_t, uint32_t> sparse;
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
  const uint32_t* numRowsPerItem = database.GetAlphabetNumRows();
  PositionTable positionOf(alphabet, alphabetSize);
  for (uint32_t p = 0; p < alphabetSize; ++p) {
    top.items[p] = p;
    top.rowLists[p].clear();
    if (numRowsPerItem != nullptr) top.rowLists[p].reserve(numRowsPerItem[p]);
  }

  rowLengths.assign(numRows, 0);
  VisitRowCodes(database, [&](uint32_t r, std::span<const uint32_t> items) {
    rowLengths[r] = static_cast<uint32_t>(items.size());
    for (uint32_t item : items) top.rowLists[positionOf.Of(item, r)].push_back(r);
  });
  for (uint32_t p = 0; p < alphabetSize; ++p)
    top.supports[p] = static_cast<uint32_t>(top.rowLists[p].size());
  return input;
}
