#pragma once
#include <cstdint>
#include <vector>

class Database;
struct TileCandidates;

// The top level of a search: candidate p is alphabet position p with the ascending rows that
// hold its item. `rowLengths` gets every row's number of items.
void LoadItemRows(const Database& database, TileCandidates& top,
                  std::vector<uint32_t>& rowLengths);
