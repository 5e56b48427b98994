#pragma once
#include <cstdint>
#include <vector>

#include "search/TileCandidates.h"

class Database;

// What a search needs of a database, built once before it starts.
struct SearchInput {
  // Candidate p is alphabet position p with the ascending rows that hold its item.
  TileCandidates top;
  std::vector<uint32_t> rowLengths;  // per row, its number of items
  std::vector<uint32_t> codes;       // per alphabet position, its item code
};

SearchInput LoadSearchInput(const Database& database);
