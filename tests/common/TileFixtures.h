#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/TempDir.h"
#include "config/Config.h"
#include "db/Database.h"

namespace tilefixtures {

using Rows = std::vector<std::vector<uint32_t>>;

// A database over the item codes 0 .. alphabetSize-1 holding `rows` as uint32 sets.
std::unique_ptr<Database> MakeDatabase(const Rows& rows, uint32_t alphabetSize,
                                       const std::string& name = "fixture");
// The same over the item codes `alphabet` lists, in that order (the search's top-level order);
// every row's codes ascending.
std::unique_ptr<Database> MakeDatabase(const Rows& rows, const std::vector<uint32_t>& alphabet,
                                       const std::string& name = "fixture");
// Adds a translator that maps the i-th code of the alphabet to value
// 100 + 10 * (alphabetSize - 1 - i), so that translated items sort in the reverse of the
// alphabet's order.
void AddReversingTranslator(Database& db);

// The pattern lines of a pattern file: everything after " -: patterns", or the whole file
// when it has no head.
std::vector<std::string> PatternLines(const std::string& path);

// Mines `db` with the given settings into a file in `dir` and returns its pattern lines.
std::vector<std::string> MineLines(Database& db, const std::vector<std::pair<std::string,
                                   std::string>>& settings, const testcommon::TempDir& dir);

}  // namespace tilefixtures
