#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "itemstructs/ItemSetType.h"
#include "support/UnsetVector.h"

class Database;
class ValueTally;

// Transactions as item values, the way a FIMI file lists them: all values in one array, row r
// holding items[rowStart[r] .. rowStart[r + 1]), and per row its bin size when they have one.
struct TransactionRows {
  // Grown unset: the reader writes items straight into it.
  UnsetVector<uint32_t> items;
  std::vector<size_t> rowStart{0};
  std::vector<uint32_t> binSizes;  // empty when the rows have no bin sizes
  // Sum of the bin sizes (1 per row without them): the transaction count.
  uint32_t numTransactions = 0;

  uint32_t NumRows() const { return static_cast<uint32_t>(rowStart.size() - 1); }
};

// A file of little text can stand for more rows than memory holds (a gzip file of line feeds):
// its rows are refused once they outgrow the memory free when reading began, or the 32-bit
// row count.
class RowMemoryGuard {
 public:
  RowMemoryGuard();
  // Whether the rows read up to line `lineNumber` are too many; cheap enough for every line:
  // the memory is looked at every 65,536 lines.
  bool Exceeded(const TransactionRows& rows, uint64_t lineNumber) const {
    if (rows.rowStart.size() > UINT32_MAX - 1) return true;
    return (lineNumber & 0xFFFF) == 0 && MemoryExceeded(rows);
  }
  // Why, for the error line.
  const char* Reason(const TransactionRows& rows) const;

 private:
  bool MemoryExceeded(const TransactionRows& rows) const;

  uint64_t available;
};

// The database a FIMI file holding `rows` reads as: an item repeated within a row is kept
// once, and with `translate` the items are renumbered by descending support behind an
// ItemTranslator to their values. Consumes `rows`, which the result keeps as item codes; the
// caller owns the result.
Database* MakeFimiDatabase(TransactionRows& rows, bool translate, ItemSetType itemSetType);
// The same with the items' counts kept while reading; without them (values.Kept() false) the
// rows are counted here.
Database* MakeFimiDatabase(TransactionRows& rows, const ValueTally& values, bool translate,
                           ItemSetType itemSetType);
