#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "db/Database.h"

// Calls visit(r, codes) for every row r in order. A database read as codes hands them out as
// they are (file order), without making item sets; otherwise each row's values are copied out.
template <typename Visit>
void VisitRowCodes(const Database& database, Visit&& visit) {
  const uint32_t numRows = database.GetNumRows();
  if (const TransactionRows* codes = database.GetRowCodes()) {
    for (uint32_t r = 0; r < numRows; ++r)
      visit(r, std::span<const uint32_t>(codes->items.data() + codes->rowStart[r],
                                         codes->rowStart[r + 1] - codes->rowStart[r]));
    return;
  }
  std::vector<uint32_t> items;
  ItemSet** rows = database.GetRows();
  for (uint32_t r = 0; r < numRows; ++r) {
    items.resize(rows[r]->GetLength());
    rows[r]->GetValuesIn(items.data());
    visit(r, std::span<const uint32_t>(items));
  }
}
