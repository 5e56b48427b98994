/*
 * Flattens a search into one vector of 32-bit words and rebuilds the database, settings and engine
 * from it. Packing and unpacking walk the same order: magic word, settings, engine index, alphabet
 * arrays, then each row behind its length. The words carry no field names, so a change to the
 * order or size on one side must be made on the other too.
 */
#include "mpi/SearchRows.h"

#include <string>

#include "db/Database.h"
#include "itemstructs/ItemSet.h"
#include "mpi/WordReader.h"

namespace {

const uint32_t kMagic = 0x54494c53;  // "TILS"

// Puts the low half of minArea first, as Next64 expects: 0x100000002 becomes the words 2, 1.
void PutSettings(std::vector<uint32_t>& words, const SearchSettings& s) {
  words.insert(words.end(), {static_cast<uint32_t>(s.minArea), static_cast<uint32_t>(s.minArea >> 32),
                             s.topk, s.minLength, s.maxLength, s.threads,
                             static_cast<uint32_t>(s.closed)});
}

SearchSettings TakeSettings(WordReader& in) {
  SearchSettings s;
  s.minArea = in.Next64();
  s.topk = in.Next();
  s.minLength = in.Next();
  s.maxLength = in.Next();
  s.threads = in.Next();
  s.closed = in.Next() != 0;
  return s;
}

}  // namespace

std::vector<uint32_t> PackSearch(const Database& database, const SearchSettings& settings,
                                 const EngineEntry& engine) {
  std::vector<uint32_t> words{kMagic};
  PutSettings(words, settings);
  // The engine travels as its index, so `engine` must refer to an element of RegisteredEngines(),
  // not to a copy, and both ranks must hold the table in the same order.
  words.push_back(static_cast<uint32_t>(&engine - RegisteredEngines().data()));
  const uint32_t alphabetSize = database.GetAlphabetSize();
  words.push_back(alphabetSize);
  const uint32_t* alphabet = database.GetAlphabet();
  const uint32_t* numRowsPerItem = database.GetAlphabetNumRows();
  const uint32_t* supports = database.GetAlphabetSupport();
  words.insert(words.end(), alphabet, alphabet + alphabetSize);
  words.insert(words.end(), numRowsPerItem, numRowsPerItem + alphabetSize);
  words.insert(words.end(), supports, supports + alphabetSize);
  words.push_back(database.GetNumRows());
  std::vector<uint32_t> values;
  for (uint32_t r = 0; r < database.GetNumRows(); ++r) {
    const ItemSet* row = database.GetRow(r);
    // Sized for each row before the values are written through the raw pointer; the buffer is
    // reused between rows.
    values.resize(row->GetLength());
    row->GetValuesIn(values.data());
    words.push_back(row->GetLength());
    words.insert(words.end(), values.begin(), values.end());
  }
  return words;
}

UnpackedSearch UnpackSearch(std::span<const uint32_t> words) {
  WordReader in(words, "tiles-mpi - Truncated search message.");
  if (in.Next() != kMagic) throw std::string("tiles-mpi - Not a search message.");
  UnpackedSearch result;
  result.settings = TakeSettings(in);
  const uint32_t engine = in.Next();
  // The index is checked before it is used, and an engine without planTasks is refused here
  // because RunShare passes that function on to run the search.
  if (engine >= RegisteredEngines().size() || RegisteredEngines()[engine].planTasks == nullptr)
    throw std::string("tiles-mpi - Search message names no engine that plans tasks.");
  result.engine = &RegisteredEngines()[engine];
  const uint32_t alphabetSize = in.Next();
  const auto alphabet = in.Next(alphabetSize);
  const auto numRowsPerItem = in.Next(alphabetSize);
  const auto supports = in.Next(alphabetSize);
  uint32_t largest = 0;
  for (uint32_t value : alphabet) largest = std::max(largest, value);
  // The item set type depends on the largest code, not on the number of items: codes 0, 4 and 9
  // ask for a range of 10.
  const ItemSetType type = ChooseItemSetType(largest + 1, ItemSetTypeUint);
  const uint32_t numRows = in.Next();
  auto rows = std::make_unique<ItemSet*[]>(numRows);
  uint32_t made = 0;
  try {
    for (; made < numRows; ++made) {
      const uint32_t length = in.Next();
      rows[made] = ItemSet::Create(type, in.Next(length).data(), length, largest + 1, 0, 1);
    }
    if (!in.AtEnd()) throw std::string("tiles-mpi - Search message has trailing words.");
  } catch (...) {
    // Only the first `made` entries point to rows. The check for trailing words sits inside the
    // try so that its failure frees them as well.
    for (uint32_t r = 0; r < made; ++r) delete rows[r];
    throw;
  }
  result.database = std::make_unique<Database>(rows.release(), numRows, false, 0, 0);
  result.database->SetAlphabet(alphabetSize, numRowsPerItem.data(), supports.data());
  result.database->SetAlphabetValues(alphabet.data());
  return result;
}
