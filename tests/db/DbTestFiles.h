/*
 * Turns the rows, supports, arrays and columns of a database into vectors that tests can compare
 * and print. ExpectSameDatabase uses these helpers to set a database read back from a file against
 * the one that was written.
 */
#pragma once
// The rows of a database in a form the database file tests can compare.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/ItemsOf.h"
#include "db/Database.h"
#include "db/ItemTranslator.h"
#include "itemstructs/ItemSet.h"

namespace dbtest {

using Items = std::vector<uint32_t>;

inline std::vector<Items> RowsOf(const Database& db) {
  std::vector<Items> rows;
  for (uint32_t r = 0; r < db.GetNumRows(); ++r) rows.push_back(testcommon::ItemsOf(db.GetRow(r)));
  return rows;
}

inline std::vector<uint32_t> SupportsOf(const Database& db) {
  std::vector<uint32_t> supports;
  for (uint32_t r = 0; r < db.GetNumRows(); ++r) supports.push_back(db.GetRow(r)->GetSupport());
  return supports;
}

// A missing array becomes an empty vector, so a test sees a plain mismatch instead of a read
// through null. With a non-null pointer, count must not exceed the array's length.
inline std::vector<uint32_t> ArrayOf(const uint32_t* values, uint32_t count) {
  return values == nullptr ? std::vector<uint32_t>() : std::vector<uint32_t>(values, values + count);
}

inline std::vector<std::string> ColumnTexts(const Database& db) {
  std::vector<std::string> columns;
  for (uint32_t j = 0; j < db.GetNumColumns(); ++j)
    columns.push_back(db.GetColumnDefinition()[j]->ToString(0, nullptr));
  return columns;
}

// Rows, counts, alphabet statistics, translator and column definition of a database read
// back against the one written.
inline void ExpectSameDatabase(const Database& back, const Database& db) {
  EXPECT_EQ(RowsOf(back), RowsOf(db));
  EXPECT_EQ(SupportsOf(back), SupportsOf(db));
  EXPECT_EQ(back.HasBinSizes(), db.HasBinSizes());
  EXPECT_EQ(back.GetNumRows(), db.GetNumRows());
  EXPECT_EQ(back.GetNumTransactions(), db.GetNumTransactions());
  EXPECT_EQ(back.GetNumItems(), db.GetNumItems());
  EXPECT_EQ(back.GetMaxSetLength(), db.GetMaxSetLength());
  const uint32_t n = db.GetAlphabetSize();
  // Fatal, because n is the length used below to read the arrays of both databases. It leaves this
  // helper alone; the calling test goes on.
  ASSERT_EQ(back.GetAlphabetSize(), n);
  EXPECT_EQ(ArrayOf(back.GetAlphabet(), n), ArrayOf(db.GetAlphabet(), n));
  EXPECT_EQ(ArrayOf(back.GetAlphabetSupport(), n), ArrayOf(db.GetAlphabetSupport(), n));
  EXPECT_EQ(ArrayOf(back.GetAlphabetNumRows(), n), ArrayOf(db.GetAlphabetNumRows(), n));
  // Both translators are followed on the next line, so db must have one as well.
  ASSERT_NE(back.GetItemTranslator(), nullptr);
  EXPECT_EQ(back.GetItemTranslator()->ToPairString(), db.GetItemTranslator()->ToPairString());
  // A definition with a single column is not expected to survive the round trip, so back has one
  // only if db had more than one column.
  EXPECT_EQ(back.HasColumnDefinition(), db.HasColumnDefinition() && db.GetNumColumns() > 1);
  if (db.GetNumColumns() > 1) {
    EXPECT_EQ(ColumnTexts(back), ColumnTexts(db));
  }
}

}  // namespace dbtest
