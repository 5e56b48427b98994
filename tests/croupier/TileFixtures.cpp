/*
 * Provides what the tests of the miner and its writers share: small databases built from rows in
 * memory, a translator that reverses the item order, temporary directories and readers for the
 * written files. MineLines joins these steps, from settings through a TileMiner run to the pattern
 * lines of the file.
 */
#include "TileFixtures.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "croupier/TileMiner.h"
#include "db/ItemTranslator.h"
#include "itemstructs/ItemSet.h"

namespace tilefixtures {

// Items must be below alphabetSize, as they index the counts. Rows {0, 1} and {0} with an alphabet
// of 3 give the counts 2, 1, 0.
std::unique_ptr<Database> MakeDatabase(const Rows& rows, uint32_t alphabetSize,
                                       const std::string& name) {
  const uint32_t numRows = static_cast<uint32_t>(rows.size());
  auto** sets = new ItemSet*[numRows == 0 ? 1 : numRows];
  std::vector<uint32_t> counts(alphabetSize, 0);
  for (uint32_t r = 0; r < numRows; ++r) {
    sets[r] = ItemSet::Create(ItemSetTypeUint32, rows[r].data(),
                              static_cast<uint32_t>(rows[r].size()), alphabetSize, 0, 1);
    for (uint32_t item : rows[r]) ++counts[item];
  }
  auto db = std::make_unique<Database>(sets, numRows, false, numRows, 0);
  db->SetAlphabet(alphabetSize, counts.data(), counts.data());
  db->SetName(name);
  return db;
}

void AddReversingTranslator(Database& db) {
  const uint32_t n = db.GetAlphabetSize();
  std::vector<uint32_t> a(n), b(n);
  for (uint32_t i = 0; i < n; ++i) {
    b[i] = i;
    // Values fall as codes rise: for 3 items the codes 0, 1, 2 stand for 120, 110, 100, so
    // translated output must be sorted anew.
    a[i] = 100 + 10 * (n - 1 - i);
  }
  db.SetItemTranslator(new ItemTranslator(a.data(), b.data(), n));
}

TempDir::TempDir() {
  static std::atomic<int> serial{0};
  // The process id keeps test programs running side by side apart, the counter the directories
  // within one. Leftovers of an earlier process with the same id are removed first.
  path = std::filesystem::temp_directory_path() /
         ("tiles-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error code form does not throw on a failed removal, which in a destructor would end the
  // program.
  std::filesystem::remove_all(path, ignored);
}

std::string ReadText(const std::string& path) {
  // Binary mode keeps the bytes as written; a file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> PatternLines(const std::string& path) {
  std::vector<std::string> lines = ReadLines(path);
  // A file without meta lines has no such marker and is returned whole.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == " -: patterns") return {lines.begin() + i + 1, lines.end()};
  return lines;
}

std::vector<std::string> MineLines(Database& db,
                                   const std::vector<std::pair<std::string, std::string>>& settings,
                                   const TempDir& dir) {
  Config config;
  for (const auto& [key, value] : settings) config.Set(key, value);
  TileMiner miner(&config);
  miner.MinePatternsToFile(dir.Path().string() + "/", "out.txt", &db);
  return PatternLines(dir.File("out.txt"));
}

}  // namespace tilefixtures
