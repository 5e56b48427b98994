#include "db/TransactionRows.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "db/Database.h"
#include "db/DbFile.h"
#include "db/ItemTranslator.h"
#include "db/ValueTally.h"
#include "support/ConsoleReporter.h"
#include "support/Memory.h"
#include "support/Verbosity.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;

// Item values as ids that index tables directly: the values themselves when the largest is
// small next to the number of items, else their ranks among the distinct values, written over
// the items.
class ItemIds {
 public:
  // Values below `count` as their own ids.
  explicit ItemIds(size_t count) : count(count) {}
  explicit ItemIds(UnsetVector<uint32_t>& items) {
    if (items.empty()) return;
    const uint32_t maxValue = *std::max_element(items.begin(), items.end());
    if (maxValue < std::max<uint64_t>(uint64_t{1} << 20, items.size() / 2)) {
      count = size_t{maxValue} + 1;
      return;
    }
    ranked.assign(items.begin(), items.end());
    std::sort(ranked.begin(), ranked.end());
    ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
    for (uint32_t& item : items)
      item = static_cast<uint32_t>(std::lower_bound(ranked.begin(), ranked.end(), item) -
                                   ranked.begin());
    count = ranked.size();
  }

  // Ids are below Count().
  size_t Count() const { return count; }
  uint32_t ValueOf(uint32_t id) const { return ranked.empty() ? id : ranked[id]; }

 private:
  size_t count = 0;
  std::vector<uint32_t> ranked;
};

ValueTally CountIds(const TransactionRows& raw, size_t idCount) {
  ValueTally tally(idCount, idCount, !raw.binSizes.empty());
  for (uint32_t r = 0; r < raw.NumRows(); ++r)
    tally.AddRow(raw.items.data() + raw.rowStart[r], raw.items.data() + raw.rowStart[r + 1], r,
                 raw.binSizes.empty() ? 1 : raw.binSizes[r]);
  return tally;
}

// Keeps the first of the ids a row lists twice.
void DropRepeats(TransactionRows& raw, size_t idCount) {
  std::vector<uint32_t> lastRow(idCount, kNone);
  size_t kept = 0;
  for (uint32_t r = 0; r < raw.NumRows(); ++r) {
    const size_t begin = raw.rowStart[r];
    const size_t end = raw.rowStart[r + 1];
    raw.rowStart[r] = kept;
    for (size_t i = begin; i < end; ++i) {
      const uint32_t id = raw.items[i];
      if (lastRow[id] == r) continue;
      lastRow[id] = r;
      raw.items[kept++] = id;
    }
  }
  raw.rowStart.back() = kept;
  raw.items.resize(kept);
}

// The ids that occur, in ascending order: position p is the p-th of them.
struct Alphabet {
  std::vector<uint32_t> values;        // per position, the item value
  std::vector<uint32_t> positionOfId;  // kNone for ids that do not occur
  // Per position: the rows holding it and its support.
  std::vector<uint32_t> rowCounts;
  std::vector<uint32_t> supports;
};

Alphabet AlphabetOf(const ItemIds& ids, const ValueTally& counts) {
  Alphabet alphabet;
  alphabet.positionOfId.assign(ids.Count(), kNone);
  for (size_t id = 0; id < ids.Count(); ++id) {
    if (counts.RowsOf(id) == 0) continue;
    alphabet.positionOfId[id] = static_cast<uint32_t>(alphabet.values.size());
    alphabet.values.push_back(ids.ValueOf(static_cast<uint32_t>(id)));
    alphabet.rowCounts.push_back(counts.RowsOf(id));
    alphabet.supports.push_back(counts.SupportOf(id));
  }
  return alphabet;
}

// Per column, the ids found in it, ascending; empty when an id occurs in two columns.
std::vector<std::vector<uint32_t>> FindColumns(const TransactionRows& raw, uint32_t numColumns,
                                               size_t idCount) {
  std::vector<uint32_t> columnOf(idCount, kNone);
  for (size_t r = 0; r + 1 < raw.rowStart.size(); ++r) {
    if (raw.rowStart[r + 1] - raw.rowStart[r] != numColumns) return {};
    for (uint32_t column = 0; column < numColumns; ++column) {
      uint32_t id = raw.items[raw.rowStart[r] + column];
      if (columnOf[id] == kNone)
        columnOf[id] = column;
      else if (columnOf[id] != column)
        return {};
    }
  }
  std::vector<std::vector<uint32_t>> columns(numColumns);
  for (size_t id = 0; id < idCount; ++id)
    if (columnOf[id] != kNone) columns[columnOf[id]].push_back(static_cast<uint32_t>(id));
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
std::unique_ptr<ItemTranslator> RenumberBySupport(Alphabet& alphabet,
                                                  std::vector<uint32_t>& itemOf) {
  const std::vector<uint32_t>& values = alphabet.values;
  const uint32_t alphabetSize = static_cast<uint32_t>(values.size());
  std::vector<uint32_t> order(alphabetSize);
  for (uint32_t k = 0; k < alphabetSize; ++k) order[k] = k;
  // Of equal supports the larger value comes first.
  const std::vector<uint32_t>& supports = alphabet.supports;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return supports[a] != supports[b] ? supports[a] > supports[b] : a > b;
  });
  std::vector<uint32_t> sortedRowCounts(alphabetSize);
  std::vector<uint32_t> sortedSupports(alphabetSize);
  std::vector<uint32_t> valuesA(alphabetSize);
  for (uint32_t k = 0; k < alphabetSize; ++k) {
    sortedRowCounts[k] = alphabet.rowCounts[order[k]];
    sortedSupports[k] = supports[order[k]];
    valuesA[k] = values[order[k]];
    itemOf[order[k]] = k;
  }
  alphabet.rowCounts.swap(sortedRowCounts);
  alphabet.supports.swap(sortedSupports);
  // Positions ascend by value: both orders of the translator are at hand.
  return ItemTranslator::OfCodes(values, itemOf, std::move(valuesA));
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

// Rows of one length whose columns hold distinct items: `columnSets` gets each column's items,
// `itemOfId` giving the item of each id.
void CollectColumns(const TransactionRows& rows, const RowShape& shape,
                    const std::vector<uint32_t>& itemOfId, uint32_t alphabetSize, ItemSetType type,
                    RowBuffer& columnSets) {
  if (!shape.sameLength || shape.rowLength == 0) return;
  for (std::vector<uint32_t>& column : FindColumns(rows, shape.rowLength, itemOfId.size())) {
    for (uint32_t& id : column) id = itemOfId[id];
    columnSets.Add(ItemSet::Create(type, column.data(), static_cast<uint32_t>(column.size()),
                                   alphabetSize, 1, 1));
  }
}

uint64_t BytesOf(const TransactionRows& rows) {
  return rows.items.size() * sizeof(uint32_t) + rows.rowStart.size() * sizeof(size_t) +
         rows.binSizes.size() * sizeof(uint32_t);
}

// The database of `rows` whose items are ids of `ids`, counted in `counts`.
Database* MakeFromIds(TransactionRows& rows, const ValueTally& counts, const ItemIds& ids,
                      bool translate, ItemSetType itemSetType) {
  if (counts.Repeated()) {
    if (verbosity >= 1)
      ConsolePrintf(" ! Repeated items within rows found in input file, each is kept once.\n");
    DropRepeats(rows, ids.Count());
  }
  Alphabet alphabet = AlphabetOf(ids, counts);
  const uint32_t alphabetSize = static_cast<uint32_t>(alphabet.values.size());
  const RowShape shape = ShapeOf(rows);
  if (verbosity >= 2) PrintStats(rows, shape, alphabetSize);

  // Final item per position: its code by descending support, or the value read.
  std::vector<uint32_t> itemOf = alphabet.values;
  std::unique_ptr<ItemTranslator> translator;
  if (translate) translator = RenumberBySupport(alphabet, itemOf);
  std::vector<uint32_t>& itemOfId = alphabet.positionOfId;
  for (uint32_t& item : itemOfId)
    if (item != kNone) item = itemOf[item];
  const ItemSetType type = RowType(itemSetType, alphabet.values, translate);
  RowBuffer columns;

  CollectColumns(rows, shape, itemOfId, alphabetSize, type, columns);
  for (uint32_t& item : rows.items) item = itemOfId[item];
  auto database = std::make_unique<Database>(std::move(rows), type);
  database->SetAlphabet(alphabetSize, alphabet.rowCounts.data(), alphabet.supports.data());
  if (translator) database->SetItemTranslator(std::move(translator));
  if (columns.Count() > 0) database->SetColumnDefinition(columns.Release(), shape.rowLength);
  // A bitmap refuses a value beyond its width; that is a reading error, so it is made now.
  if (!IsValueArray(type)) database->GetRows();
  return database.release();
}

}  // namespace

RowMemoryGuard::RowMemoryGuard() : available(GetAvailablePhysicalMemory()) {}

bool RowMemoryGuard::MemoryExceeded(const TransactionRows& rows) const {
  return available != 0 && BytesOf(rows) > available;
}

const char* RowMemoryGuard::Reason(const TransactionRows& rows) const {
  return rows.rowStart.size() > UINT32_MAX - 1 ? "More rows than a database holds"
                                               : "Rows need more memory than is available";
}

Database* MakeFimiDatabase(TransactionRows& rows, bool translate, ItemSetType itemSetType) {
  const ItemIds ids(rows.items);
  return MakeFromIds(rows, CountIds(rows, ids.Count()), ids, translate, itemSetType);
}

Database* MakeFimiDatabase(TransactionRows& rows, const ValueTally& values, bool translate,
                           ItemSetType itemSetType) {
  if (!values.Kept()) return MakeFimiDatabase(rows, translate, itemSetType);
  return MakeFromIds(rows, values, ItemIds(values.Size()), translate, itemSetType);
}
