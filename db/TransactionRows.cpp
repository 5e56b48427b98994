#include "db/TransactionRows.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "db/Database.h"
#include "db/DbFile.h"
#include "db/ItemTranslator.h"
#include "support/ArrayUtils.h"
#include "support/ConsoleReporter.h"
#include "support/Memory.h"
#include "support/Verbosity.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;

// Item values to their positions among the distinct values, ascending.
class ValuePositions {
 public:
  explicit ValuePositions(const std::vector<uint32_t>& items) {
    if (items.empty()) return;
    const uint32_t maxValue = *std::max_element(items.begin(), items.end());
    // A direct table when it is not much larger than the items themselves.
    if (maxValue < std::max<uint64_t>(uint64_t{1} << 20, 2 * items.size())) {
      positionOf.assign(static_cast<size_t>(maxValue) + 1, kNone);
      for (uint32_t value : items) positionOf[value] = 0;
      for (uint32_t value = 0; value <= maxValue; ++value) {
        if (positionOf[value] == kNone) continue;
        positionOf[value] = static_cast<uint32_t>(distinct.size());
        distinct.push_back(value);
      }
    } else {
      distinct = items;
      std::sort(distinct.begin(), distinct.end());
      distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    }
  }

  uint32_t Of(uint32_t value) const {
    if (!positionOf.empty()) return positionOf[value];
    return static_cast<uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), value) -
                                 distinct.begin());
  }
  // The distinct values, ascending.
  const std::vector<uint32_t>& Values() const { return distinct; }

 private:
  std::vector<uint32_t> positionOf;
  std::vector<uint32_t> distinct;
};

// Per item position: the rows holding it and its support (the sum of their bin sizes).
struct ItemCounts {
  std::vector<uint32_t> rowCounts;
  std::vector<uint32_t> supports;
};

// One pass over the items: each value becomes its position, and a row becomes a set (an item
// listed twice is kept once) whose items are counted. `repeated` tells whether any was.
ItemCounts ToPositionSets(TransactionRows& raw, const ValuePositions& positions, bool& repeated) {
  const uint32_t alphabetSize = static_cast<uint32_t>(positions.Values().size());
  ItemCounts counts{std::vector<uint32_t>(alphabetSize, 0), std::vector<uint32_t>(alphabetSize, 0)};
  std::vector<uint32_t> lastRow(alphabetSize, kNone);
  repeated = false;
  size_t kept = 0;
  for (size_t r = 0; r + 1 < raw.rowStart.size(); ++r) {
    const size_t begin = raw.rowStart[r];
    const size_t end = raw.rowStart[r + 1];
    const uint32_t binSize = raw.binSizes.empty() ? 1 : raw.binSizes[r];
    raw.rowStart[r] = kept;
    for (size_t i = begin; i < end; ++i) {
      const uint32_t position = positions.Of(raw.items[i]);
      if (lastRow[position] == r) {
        repeated = true;
        continue;
      }
      lastRow[position] = static_cast<uint32_t>(r);
      ++counts.rowCounts[position];
      counts.supports[position] += binSize;
      raw.items[kept++] = position;
    }
  }
  raw.rowStart.back() = kept;
  raw.items.resize(kept);
  return counts;
}

// Per column, the positions found in it; empty when a position occurs in two columns.
std::vector<std::vector<uint32_t>> FindColumns(const TransactionRows& raw, uint32_t numColumns,
                                               uint32_t alphabetSize) {
  std::vector<uint32_t> columnOf(alphabetSize, kNone);
  for (size_t r = 0; r + 1 < raw.rowStart.size(); ++r) {
    if (raw.rowStart[r + 1] - raw.rowStart[r] != numColumns) return {};
    for (uint32_t column = 0; column < numColumns; ++column) {
      uint32_t position = raw.items[raw.rowStart[r] + column];
      if (columnOf[position] == kNone)
        columnOf[position] = column;
      else if (columnOf[position] != column)
        return {};
    }
  }
  std::vector<std::vector<uint32_t>> columns(numColumns);
  for (uint32_t position = 0; position < alphabetSize; ++position)
    if (columnOf[position] != kNone) columns[columnOf[position]].push_back(position);
  return columns;
}

uint32_t RowLength(const TransactionRows& rows, uint32_t r) {
  return static_cast<uint32_t>(rows.rowStart[r + 1] - rows.rowStart[r]);
}

// The longest row, and whether every row is that long.
struct RowShape {
  uint32_t rowLength = 0;
  bool sameLength = true;
};

RowShape ShapeOf(const TransactionRows& rows) {
  RowShape shape;
  for (uint32_t r = 0; r < rows.NumRows(); ++r)
    shape.rowLength = std::max(shape.rowLength, RowLength(rows, r));
  for (uint32_t r = 0; shape.sameLength && r < rows.NumRows(); ++r)
    shape.sameLength = RowLength(rows, r) == shape.rowLength;
  return shape;
}

void PrintStats(const TransactionRows& rows, const RowShape& shape, uint32_t alphabetSize) {
  const char* marker = shape.sameLength ? "c" : "xL";
  const int numRows = static_cast<int>(rows.NumRows());
  const int64_t itemsRead = static_cast<int64_t>(rows.items.size());
  if (!rows.binSizes.empty())
    ConsolePrintf("\r * Stats:\t\t%dr %dt %d%s %di %" PRId64 "o%20s\n", numRows,
                  static_cast<int>(rows.numTransactions), static_cast<int>(shape.rowLength), marker,
                  static_cast<int>(alphabetSize), itemsRead, "");
  else
    ConsolePrintf("\r * Stats:\t\t%dr %d%s %di %" PRId64 "o%24s\n", numRows,
                  static_cast<int>(shape.rowLength), marker, static_cast<int>(alphabetSize),
                  itemsRead, "");
}

// Gives position p the code itemOf[p] by descending support and reorders the counts to match;
// returns the translator from the codes to the values.
std::unique_ptr<ItemTranslator> RenumberBySupport(const std::vector<uint32_t>& values,
                                                  ItemCounts& counts,
                                                  std::vector<uint32_t>& itemOf) {
  const uint32_t alphabetSize = static_cast<uint32_t>(values.size());
  std::vector<uint32_t> order(alphabetSize);
  for (uint32_t k = 0; k < alphabetSize; ++k) order[k] = k;
  ArrayUtils::MSortDesc(counts.supports.data(), alphabetSize, order.data());
  std::vector<uint32_t> sortedRowCounts(alphabetSize);
  std::vector<uint32_t> valuesA(alphabetSize);
  for (uint32_t k = 0; k < alphabetSize; ++k) {
    sortedRowCounts[k] = counts.rowCounts[order[k]];
    valuesA[k] = values[order[k]];
    itemOf[order[k]] = k;
  }
  counts.rowCounts.swap(sortedRowCounts);
  std::vector<uint32_t> codes(alphabetSize);
  for (uint32_t k = 0; k < alphabetSize; ++k) codes[k] = k;
  return std::make_unique<ItemTranslator>(valuesA.data(), codes.data(), alphabetSize);
}

ItemSetType RowType(ItemSetType preferred, const std::vector<uint32_t>& values, bool translated) {
  ItemSetType type = ChooseItemSetType(static_cast<uint32_t>(values.size()), preferred);
  // Untranslated rows keep the values read: a value array too narrow for them would cut them.
  if (!translated && !values.empty()) {
    const uint32_t largest = values.back();
    if (type == ItemSetTypeUint8 && largest > UINT8_MAX) type = ItemSetTypeUint16;
    if (type == ItemSetTypeUint16 && largest > UINT16_MAX) type = ItemSetTypeUint32;
  }
  return type;
}

bool IsValueArray(ItemSetType type) {
  return type == ItemSetTypeUint8 || type == ItemSetTypeUint16 || type == ItemSetTypeUint32;
}

// Rows of one length whose columns hold distinct items: `columnSets` gets each column's items.
void CollectColumns(const TransactionRows& rows, const RowShape& shape,
                    const std::vector<uint32_t>& itemOf, ItemSetType type,
                    RowBuffer& columnSets) {
  if (!shape.sameLength || shape.rowLength == 0) return;
  const uint32_t alphabetSize = static_cast<uint32_t>(itemOf.size());
  for (std::vector<uint32_t>& column : FindColumns(rows, shape.rowLength, alphabetSize)) {
    for (uint32_t& position : column) position = itemOf[position];
    columnSets.Add(ItemSet::Create(type, column.data(), static_cast<uint32_t>(column.size()),
                                   alphabetSize, 1, 1));
  }
}

uint64_t BytesOf(const TransactionRows& rows) {
  return rows.items.size() * sizeof(uint32_t) + rows.rowStart.size() * sizeof(size_t) +
         rows.binSizes.size() * sizeof(uint32_t);
}

}  // namespace

RowMemoryGuard::RowMemoryGuard() : available(GetAvailablePhysicalMemory()) {}

bool RowMemoryGuard::Exceeded(const TransactionRows& rows, uint64_t lineNumber) const {
  if (rows.rowStart.size() > UINT32_MAX - 1) return true;
  return (lineNumber & 0xFFFF) == 0 && available != 0 && BytesOf(rows) > available;
}

const char* RowMemoryGuard::Reason(const TransactionRows& rows) const {
  return rows.rowStart.size() > UINT32_MAX - 1 ? "More rows than a database holds"
                                               : "Rows need more memory than is available";
}

Database* MakeFimiDatabase(TransactionRows& rows, bool translate, ItemSetType itemSetType) {
  const ValuePositions positions(rows.items);
  const std::vector<uint32_t>& values = positions.Values();
  const uint32_t alphabetSize = static_cast<uint32_t>(values.size());
  bool repeated = false;
  ItemCounts counts = ToPositionSets(rows, positions, repeated);
  if (repeated && verbosity >= 1)
    ConsolePrintf(" ! Repeated items within rows found in input file, each is kept once.\n");
  const RowShape shape = ShapeOf(rows);
  if (verbosity >= 2) PrintStats(rows, shape, alphabetSize);

  // Final item per position: its code by descending support, or the value read.
  std::vector<uint32_t> itemOf = values;
  std::unique_ptr<ItemTranslator> translator;
  if (translate) translator = RenumberBySupport(values, counts, itemOf);
  const ItemSetType type = RowType(itemSetType, values, translate);
  RowBuffer columns;

  CollectColumns(rows, shape, itemOf, type, columns);
  for (uint32_t& item : rows.items) item = itemOf[item];
  auto database = std::make_unique<Database>(std::move(rows), type);
  database->SetAlphabet(alphabetSize, counts.rowCounts.data(), counts.supports.data());
  if (translator) database->SetItemTranslator(std::move(translator));
  if (columns.Count() > 0) database->SetColumnDefinition(columns.Release(), shape.rowLength);
  // A bitmap refuses a value beyond its width; that is a reading error, so it is made now.
  if (!IsValueArray(type)) database->GetRows();
  return database.release();
}
