/*
 * Builds small databases in memory and mines them for tests. The MakeDatabase that takes a size
 * numbers the codes from 0 and hands over to the one that takes an alphabet. MineLines goes
 * through a real output file: it fills a Config, lets the miner write into the given directory and
 * reads the result back with PatternLines.
 */
#include "common/TileFixtures.h"

#include <memory>
#include <numeric>
#include <unordered_map>

#include "common/FileText.h"
#include "croupier/TileMiner.h"
#include "db/ItemTranslator.h"
#include "itemstructs/ItemSet.h"

namespace tilefixtures {

std::unique_ptr<Database> MakeDatabase(const Rows& rows, uint32_t alphabetSize,
                                       const std::string& name) {
  std::vector<uint32_t> alphabet(alphabetSize);
  std::iota(alphabet.begin(), alphabet.end(), 0u);
  return MakeDatabase(rows, alphabet, name);
}

std::unique_ptr<Database> MakeDatabase(const Rows& rows, const std::vector<uint32_t>& alphabet,
                                       const std::string& name) {
  const uint32_t numRows = static_cast<uint32_t>(rows.size());
  const uint32_t alphabetSize = static_cast<uint32_t>(alphabet.size());
  // Counts are kept by position in the alphabet, not by code: with the alphabet {5, 2}, item 2
  // adds to counts[1].
  std::unordered_map<uint32_t, uint32_t> positionOf;
  for (uint32_t p = 0; p < alphabetSize; ++p) positionOf.emplace(alphabet[p], p);
  auto** sets = new ItemSet*[numRows == 0 ? 1 : numRows];
  std::vector<uint32_t> counts(alphabetSize, 0);
  for (uint32_t r = 0; r < numRows; ++r) {
    sets[r] = ItemSet::Create(ItemSetTypeUint32, rows[r].data(),
                              static_cast<uint32_t>(rows[r].size()), alphabetSize, 0, 1);
    // at() throws for an item that the alphabet lacks, where [] would quietly count it at position
    // 0.
    for (uint32_t item : rows[r]) ++counts[positionOf.at(item)];
  }
  auto db = std::make_unique<Database>(sets, numRows, false, numRows, 0);
  db->SetAlphabet(alphabetSize, counts.data(), counts.data());
  db->SetAlphabetValues(alphabet.data());
  db->SetName(name);
  return db;
}

void AddReversingTranslator(Database& db) {
  const uint32_t n = db.GetAlphabetSize();
  std::vector<uint32_t> a(n), b(db.GetAlphabet(), db.GetAlphabet() + n);
  // With n = 3 the values are 120, 110 and 100, so the first code gets the largest.
  for (uint32_t i = 0; i < n; ++i) a[i] = 100 + 10 * (n - 1 - i);
  db.SetItemTranslator(std::make_unique<ItemTranslator>(a.data(), b.data(), n));
}

// Only the first head line divides the file; a head on the last line gives an empty result.
std::vector<std::string> PatternLines(const std::string& path) {
  std::vector<std::string> lines = testcommon::ReadLines(path);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == " -: patterns") return {lines.begin() + i + 1, lines.end()};
  return lines;
}

std::vector<std::string> MineLines(Database& db,
                                   const std::vector<std::pair<std::string, std::string>>& settings,
                                   const testcommon::TempDir& dir) {
  Config config;
  for (const auto& [key, value] : settings) config.Set(key, value);
  TileMiner miner(&config);
  miner.MinePatternsToFile(dir.Dir(), "out.txt", &db);
  return PatternLines(dir.File("out.txt"));
}

}  // namespace tilefixtures
