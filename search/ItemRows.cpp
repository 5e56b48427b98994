#include "search/ItemRows.h"

#include <string>
#include <unordered_map>

#include "db/Database.h"
#include "itemstructs/ItemSet.h"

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
  // Keyed by the whole item code; a code listed twice keeps its first position.
  std::unordered_map<uint32_t, uint32_t> positionOf;
  positionOf.reserve(alphabetSize);
  for (uint32_t p = 0; p < alphabetSize; ++p) {
    top.items[p] = p;
    top.rowLists[p].clear();
    positionOf.emplace(alphabet[p], p);
    if (numRowsPerItem != nullptr) top.rowLists[p].reserve(numRowsPerItem[p]);
  }

  rowLengths.assign(numRows, 0);
  std::vector<uint32_t> rowItems;
  ItemSet** rows = database.GetRows();
  for (uint32_t r = 0; r < numRows; ++r) {
    const uint32_t length = rows[r]->GetLength();
    rowItems.resize(length);
    rows[r]->GetValuesIn(rowItems.data());
    rowLengths[r] = length;
    for (uint32_t item : rowItems) {
      const auto found = positionOf.find(item);
      if (found == positionOf.end())
        throw std::string("TileMiner::MineTiles - Item ") + std::to_string(item) + " of row " +
            std::to_string(r) + " is not in the alphabet";
      top.rowLists[found->second].push_back(r);
    }
  }
  for (uint32_t p = 0; p < alphabetSize; ++p)
    top.supports[p] = static_cast<uint32_t>(top.rowLists[p].size());
  return input;
}
