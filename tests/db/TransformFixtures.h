#pragma once
// Small databases for the transformation tests, and independent recounts of what a database's
// statistics should be for the rows it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ItemsOf.h"
#include "db/Database.h"
#include "itemstructs/ItemSet.h"

namespace transformfixtures {

using Items = std::vector<uint32_t>;
// A row as the tests see it: its items ascending and its support.
using Row = std::pair<Items, uint32_t>;

// `alphabetLength` only matters for bai32 rows.
inline ItemSet* MakeRow(const Items& items, uint32_t support = 1,
                        ItemSetType type = ItemSetTypeUint16, uint32_t alphabetLength = 0) {
  return ItemSet::Create(type, items.data(), static_cast<uint32_t>(items.size()), alphabetLength,
                         0, support);
}

inline ItemSet** MakeRowArray(const std::vector<Row>& rows, ItemSetType type,
                              uint32_t alphabetLength = 0) {
  ItemSet** array = new ItemSet*[rows.size()];
  for (size_t i = 0; i < rows.size(); ++i)
    array[i] = MakeRow(rows[i].first, rows[i].second, type, alphabetLength);
  return array;
}

// Gives `db` the identity alphabet of `alphabetSize` items with counts taken from its rows.
inline void FillAlphabet(Database* db, uint32_t alphabetSize) {
  std::vector<uint32_t> supports(alphabetSize, 0), rowCounts(alphabetSize, 0);
  for (uint32_t r = 0; r < db->GetNumRows(); ++r) {
    const ItemSet* row = db->GetRow(r);
    for (uint32_t k = 0; k < row->GetLength(); ++k) {
      supports[row->GetValue(k)] += row->GetSupport();
      ++rowCounts[row->GetValue(k)];
    }
  }
  db->SetAlphabet(alphabetSize, rowCounts.data(), supports.data());
}

// A database of `rows`; binned when any row's support is not 1 or `binned` is set.
inline std::unique_ptr<Database> MakeDatabase(const std::vector<Row>& rows, uint32_t alphabetSize,
                                              bool binned = false,
                                              ItemSetType type = ItemSetTypeUint16) {
  for (const Row& row : rows) binned = binned || row.second != 1;
  auto db = std::make_unique<Database>(MakeRowArray(rows, type, alphabetSize),
                                       static_cast<uint32_t>(rows.size()), binned, 0, 0);
  FillAlphabet(db.get(), alphabetSize);
  return db;
}

inline std::vector<Row> PlainRows(const std::vector<Items>& items) {
  std::vector<Row> rows;
  for (const Items& i : items) rows.emplace_back(i, 1);
  return rows;
}

inline Row RowOf(const ItemSet* row) { return {testcommon::ItemsOf(row), row->GetSupport()}; }

inline std::vector<Row> RowsOf(ItemSet* const* rows, uint32_t count) {
  std::vector<Row> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(RowOf(rows[i]));
  return out;
}

inline std::vector<Row> RowsOf(const Database* db) { return RowsOf(db->GetRows(), db->GetNumRows()); }

inline std::vector<Row> Sorted(std::vector<Row> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Checks every statistic of `db` against a recount of its rows.
inline void ExpectStatisticsMatchRows(const Database* db) {
  uint32_t size = db->GetAlphabetSize();
  std::vector<uint32_t> supports(size, 0), rowCounts(size, 0);
  uint64_t items = 0, transactions = 0;
  uint32_t maxLength = 0;
  for (uint32_t r = 0; r < db->GetNumRows(); ++r) {
    const ItemSet* row = db->GetRow(r);
    for (uint32_t k = 0; k < row->GetLength(); ++k) {
      supports[row->GetValue(k)] += row->GetSupport();
      ++rowCounts[row->GetValue(k)];
    }
    items += static_cast<uint64_t>(row->GetSupport()) * row->GetLength();
    transactions += row->GetSupport();
    maxLength = std::max(maxLength, row->GetLength());
  }
  EXPECT_EQ(db->GetNumItems(), items);
  EXPECT_EQ(db->GetMaxSetLength(), maxLength);
  EXPECT_EQ(db->GetNumTransactions(), db->HasBinSizes() ? transactions : db->GetNumRows());
  ASSERT_NE(db->GetAlphabetSupport(), nullptr);
  ASSERT_NE(db->GetAlphabetNumRows(), nullptr);
  EXPECT_EQ(std::vector<uint32_t>(db->GetAlphabetSupport(), db->GetAlphabetSupport() + size),
            supports);
  EXPECT_EQ(std::vector<uint32_t>(db->GetAlphabetNumRows(), db->GetAlphabetNumRows() + size),
            rowCounts);
}

// Deletes an array of derived databases with its entries.
inline void DeleteDatabases(Database** dbs, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) delete dbs[i];
  delete[] dbs;
}

}  // namespace transformfixtures
