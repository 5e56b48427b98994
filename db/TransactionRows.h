#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "itemstructs/ItemSetType.h"

class Database;

// Transactions as item values, the way a FIMI file lists them: all values in one array, row r
// holding items[rowStart[r] .. rowStart[r + 1]), and per row its bin size when they have one.
struct TransactionRows {
  std::vector<uint32_t> items;
  std::vector<size_t> rowStart{0};
  std::vector<uint32_t> binSizes;  // empty when the rows have no bin sizes
  // Sum of the bin sizes (1 per row without them): the transaction count.
  uint32_t numTransactions = 0;

  uint32_t NumRows() const { return static_cast<uint32_t>(rowStart.size() - 1); }
};

// The database a FIMI file holding `rows` reads as: an item repeated within a row is kept
// once, and with `translate` the items are renumbered by descending support behind an
// ItemTranslator to their values. Consumes `rows`, which the result keeps as item codes; the
// caller owns the result.
Database* MakeFimiDatabase(TransactionRows& rows, bool translate, ItemSetType itemSetType);
