/*
 * Turns text with one transaction per line into a Database and writes such a database back as
 * words. Reading checks each line as UTF-8, cuts it at the separators and numbers the words as
 * they first appear. After the last line the words are sorted and the stored numbers replaced by
 * ranks, so item values follow the byte order of the words. The ranked rows go to
 * MakeFimiDatabase, and the translator of the new database receives the sorted words, indexed by
 * the same ranks. Writing goes back from codes over values to words and needs a translator that
 * has words.
 */
#include "db/BasketDbFile.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/CompressedInput.h"
#include "db/ItemTranslator.h"
#include "db/TextLineReader.h"
#include "db/TransactionRows.h"
#include "support/AtomicOutputFile.h"
#include "support/ConsoleReporter.h"
#include "support/Verbosity.h"

namespace {

std::string ReadError(const std::string& message) { return "BasketDbFile::Read - " + message; }

std::string LineError(const std::string& message, uint64_t lineNumber) {
  return ReadError(message + " on line " + std::to_string(lineNumber) + ".");
}

inline bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t InvalidUtf8At(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Lengths and second-byte ranges that rule out overlong forms, surrogates and > U+10FFFF.
    size_t length = 0;
    // Just the second byte has a range that depends on the lead: E0 80 80 is refused because 0x80
    // is below 0xA0, and ED A0 80 because 0xA0 is above 0x9F.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // Bytes 80 to BF cannot start a character, C0 and C1 could only start overlong forms, and F5
      // upwards lies past U+10FFFF.
      return i;
    }
    // A character cut off by the end of the text is reported at its lead byte; the test also keeps
    // text[i + k] in range.
    if (i + length > text.size()) return i;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

// Together with std::equal_to<> in the map, is_transparent lets find take a string_view, so
// looking up a known word builds no std::string.
struct WordHash {
  using is_transparent = void;
  size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
};

// Distinct words numbered as they first appear.
class WordNumbers {
 public:
  uint32_t NumberOf(std::string_view word) {
    const auto found = numbers.find(word);
    if (found != numbers.end()) return found->second;
    // The size before the insertion is the next free number, so numbers run from 0 without gaps
    // and Rank can use them as indexes.
    const uint32_t number = static_cast<uint32_t>(numbers.size());
    numbers.emplace(std::string(word), number);
    return number;
  }

  // The words in byte order, and each first-appearance number's rank among them.
  std::vector<std::string> Rank(std::vector<uint32_t>& rankOf) {
    std::vector<std::string> words(numbers.size());
    for (auto& [word, number] : numbers) words[number] = word;
    std::vector<uint32_t> order(words.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return words[a] < words[b]; });
    // If the words pear, apple and fig got the numbers 0, 1 and 2, order is now {1, 2, 0}; rankOf
    // becomes {2, 0, 1} and the result is apple, fig, pear.
    rankOf.assign(words.size(), 0);
    std::vector<std::string> sorted(words.size());
    for (uint32_t rank = 0; rank < order.size(); ++rank) {
      rankOf[order[rank]] = rank;
      sorted[rank] = std::move(words[order[rank]]);
    }
    return sorted;
  }

 private:
  std::unordered_map<std::string, uint32_t, WordHash, std::equal_to<>> numbers;
};

// Appends the words of one line, as their numbers; false for a blank line, which is no row.
bool ParseLine(std::string_view line, uint64_t lineNumber, WordNumbers& numbers,
               UnsetVector<uint32_t>& items) {
  // The whole line is checked before a word of it is numbered. The column in the message counts
  // bytes, not characters.
  const size_t invalid = InvalidUtf8At(line);
  if (invalid != std::string_view::npos)
    throw LineError("Invalid UTF-8 at column " + std::to_string(invalid + 1) +
                        " (basket files are UTF-8 text)",
                    lineNumber);
  // All rows share one items vector, so its growth tells whether this line held a word; a line
  // such as " , ," adds nothing and is no row.
  const size_t before = items.size();
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    size_t end = i;
    while (end < line.size() && !IsSeparator(line[end])) ++end;
    // Runs of separators give no empty words: "a,, b" yields a and b. Separators are ASCII, so a
    // cut cannot fall inside a multi-byte character.
    if (end > i) items.push_back(numbers.NumberOf(line.substr(i, end - i)));
    i = end;
  }
  return items.size() > before;
}

TransactionRows ReadRows(TextLineReader& reader, WordNumbers& numbers) {
  TransactionRows raw;
  const RowMemoryGuard memory;
  std::string_view line;
  size_t rawBytes;
  uint64_t lineNumber = 0;
  while (reader.Next(line, rawBytes) == TextLineReader::Line) {
    // Blank lines count too, so that error messages give the line's place in the file. A byte
    // order mark left in place would become part of the first word.
    if (++lineNumber == 1 && line.starts_with(kByteOrderMark))
      line.remove_prefix(kByteOrderMark.size());
    if (!ParseLine(line, lineNumber, numbers, raw.items)) continue;
    // Row r spans rowStart[r] to rowStart[r + 1], so the end of this row is also the start of the
    // next.
    raw.rowStart.push_back(raw.items.size());
    if (memory.Exceeded(raw, lineNumber)) throw LineError(memory.Reason(raw), lineNumber);
  }
  // The loop ends on whatever is not a line, so a read error must be told apart from the end of
  // the input here.
  if (reader.Failed()) throw ReadError("Error while reading the file.");
  if (raw.NumRows() == 0) throw ReadError("The file holds no transaction.");
  raw.numTransactions = raw.NumRows();
  return raw;
}

}  // namespace

Database* BasketDbFile::Read(const std::string& path) {
  if (verbosity >= 2) PrintFileLines(path);
  FileHandle file(OpenForReading(path));
  if (!file) throw ReadError("Could not read file.");
  TextLineReader reader(file.get(), TextLineReader::NoLimit);
  WordNumbers numbers;
  TransactionRows raw = ReadRows(reader, numbers);
  file.reset();
  std::vector<uint32_t> rankOf;
  std::vector<std::string> words = numbers.Rank(rankOf);
  // Ranks exist only once all words are known, which is why the rows are renumbered in a second
  // pass.
  for (uint32_t& item : raw.items) item = rankOf[item];

  std::unique_ptr<Database> database(MakeFimiDatabase(raw, true, itemSetType));
  // A word's index must equal the item value used in raw, so this has to be the sorted list and
  // not the order of first appearance.
  database->GetItemTranslator()->SetWords(std::move(words));
  itemSetType = database->GetItemSetType();
  database->SetFilePath(path);
  if (verbosity >= 2) ConsolePrintf("\n");
  return database.release();
}

void BasketDbFile::Write(Database* database, const std::string& path) {
  const ItemTranslator* translator = database->GetItemTranslator();
  if (translator == nullptr || !translator->HasWords())
    throw std::string("BasketDbFile::Write - The database has no words to write.");
  AtomicOutputFile file(path);
  if (!file.IsOpen()) throw std::string("BasketDbFile::Write - Could not open file for writing.");
  std::vector<uint32_t> values;
  std::string line;
  for (uint32_t r = 0; r < database->GetNumRows(); ++r) {
    const ItemSet* row = database->GetRow(r);
    values.resize(row->GetLength());
    row->GetValuesIn(values.data());
    for (uint32_t& value : values) value = translator->TranslateBtoA(value);
    // For a database from Read, values are ranks in byte order, so sorting the numbers sorts the
    // words without comparing strings. Codes follow support instead, hence the translation first.
    std::sort(values.begin(), values.end());
    line.clear();
    for (uint32_t value : values) {
      if (!line.empty()) line += ' ';
      line += translator->WordOfValue(value);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file.Stream());
  }
  if (!file.Commit())
    throw "BasketDbFile::Write - Error while writing file: " + file.ErrorText();
}
