/*
 * Reads and writes the native text database: a version line, a statistics line, header lines
 * tagged with two letters, then one line per row. Read walks each line with a Cursor, fills a
 * Database from the header and holds the rows against the header's sizes and alphabet; the rows
 * per item and the sum of bin sizes are counted from the rows themselves. Faults in the file are
 * thrown as std::string, mostly with the line number. Write builds the same layout in a string and
 * commits the output file after the last row.
 */
#include "db/QelDbFile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "db/ClassedDatabase.h"
#include "db/CompressedInput.h"
#include "db/ItemTranslator.h"
#include "db/TextLineReader.h"
#include "support/ArrayUtils.h"
#include "support/AtomicOutputFile.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"
#include "support/NumberParse.h"
#include "support/Verbosity.h"

namespace {

std::string ReadError(const std::string& message) { return "QelDbFile::Read - " + message; }

std::string LineError(const std::string& message, uint64_t lineNumber) {
  return ReadError(message + " on line " + std::to_string(lineNumber) + ".");
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Marks an item that no row has listed yet in ItemTally. It cannot clash with a row index, since
// indexes stay below a 32-bit row count and so end at 0xFFFFFFFE.
constexpr uint32_t kNoRow = 0xFFFFFFFF;

// Walks one line of the file.
struct Cursor {
  const char* p;
  const char* end;

  explicit Cursor(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

  bool AtEnd() const { return p == end; }
  // Asked after a number, so that "12x" is refused instead of being read as 12.
  bool AtBlankOrEnd() const { return p == end || IsBlank(*p); }
  void SkipBlanks() {
    while (p < end && IsBlank(*p)) ++p;
  }
  // Leaves the position alone when another character is next, so it also serves for optional
  // characters, such as the blank after a row's colon.
  bool Skip(char c) {
    if (p == end || *p != c) return false;
    ++p;
    return true;
  }
  bool Literal(std::string_view text) {
    // The length is compared first, so memcmp does not read past the end of the line.
    if (static_cast<size_t>(end - p) < text.size() || std::memcmp(p, text.data(), text.size()))
      return false;
    p += text.size();
    return true;
  }
  // Moves past the next `c`; false when there is none.
  bool SkipPast(char c) {
    const void* found = std::memchr(p, c, static_cast<size_t>(end - p));
    if (found == nullptr) return false;
    p = static_cast<const char*>(found) + 1;
    return true;
  }
  // A number as the writer prints it with "%d" (or "%I64d" when wide): a negative text
  // stands for the unsigned value of the same bits.
  bool Number(uint64_t& value, bool wide) {
    const NumberRule& rule = wide ? number_rules::kFile64 : number_rules::kFile32;
    return ScanNumber(p, end, rule, value) == NumberFault::kNone;
  }
  // "<open>number<close>"
  bool Bracketed(char open, char close, uint32_t& value) {
    // A failure part way leaves the cursor where it stopped; callers give up on the line then, so
    // nothing is rewound.
    return Skip(open) && Number(value) && Skip(close);
  }
  bool Number(uint32_t& value) {
    uint64_t wide;
    if (!Number(wide, false)) return false;
    // Keeps the low 32 bits, so a "-1" in the file comes out as 4294967295.
    value = static_cast<uint32_t>(wide);
    return true;
  }
};

// Numbers separated by blanks.
bool ParseList(std::string_view text, std::vector<uint32_t>& values) {
  // An empty text is a valid empty list. On false, `values` holds the numbers read before the bad
  // one, and callers must not use them.
  Cursor cursor(text);
  values.clear();
  for (cursor.SkipBlanks(); !cursor.AtEnd(); cursor.SkipBlanks()) {
    uint32_t value;
    if (!cursor.Number(value) || !cursor.AtBlankOrEnd()) return false;
    values.push_back(value);
  }
  return true;
}

// Pairs "first<separator>second" separated by blanks.
bool ParsePairs(std::string_view text, char separator, std::vector<uint32_t>& first,
                std::vector<uint32_t>& second) {
  // With ':' as separator, "3:17 4:9" gives first {3, 4} and second {17, 9}. Both lists have the
  // same length on return, so checking the size of one is enough for callers.
  Cursor cursor(text);
  first.clear();
  second.clear();
  for (cursor.SkipBlanks(); !cursor.AtEnd(); cursor.SkipBlanks()) {
    uint32_t a, b;
    if (!cursor.Number(a) || !cursor.Skip(separator) || !cursor.Number(b) ||
        !cursor.AtBlankOrEnd())
      return false;
    first.push_back(a);
    second.push_back(b);
  }
  return true;
}

struct Statistics {
  // The values of the "mi:" line. The four on the last line are flags, tested only for being zero
  // or not.
  uint32_t numRows, numTransactions, alphabetSize, maxSetLength;
  uint64_t numItems;
  uint32_t translated, binSizes, classed, transactionIds;
};

bool ParseStatistics(std::string_view line, Statistics& s) {
  Cursor c(line);
  uint64_t numItems = 0;
  // The chain runs from left to right over one cursor, so the fields must come in this order with
  // exactly these separators. The first mismatch ends it and leaves the later fields as the caller
  // set them.
  bool ok = c.Literal("mi: nR=") && c.Number(s.numRows) && c.Literal(" nT=") &&
            c.Number(s.numTransactions) && c.Literal(" nI=") && c.Number(numItems, true) &&
            c.Literal(" aL=") && c.Number(s.alphabetSize) && c.Literal(" mL=") &&
            c.Number(s.maxSetLength) && c.Literal(" a?=") && c.Number(s.translated) &&
            c.Literal(" b?=") && c.Number(s.binSizes) && c.Literal(" c?=") &&
            c.Number(s.classed) && c.Literal(" d?=") && c.Number(s.transactionIds);
  s.numItems = numItems;
  c.SkipBlanks();
  return ok && c.AtEnd();
}

bool ParseVersion(std::string_view line, uint32_t& major, uint32_t& minor) {
  Cursor c(line);
  // For "qel-db-01-1.0" this gives major 1 and minor 0. The numbers are judged by Read, so that a
  // file of another version gets a different message from a file of another kind.
  bool ok = c.Literal("qel-db-01-") && c.Number(major) && c.Skip('.') && c.Number(minor);
  c.SkipBlanks();
  return ok && c.AtEnd();
}

bool IsHeaderLine(std::string_view line) {
  // A row starts with its count or with '[', so two small letters and a colon cannot be the start
  // of one. This is how Read finds the end of the header.
  return line.size() >= 3 && line[0] >= 'a' && line[0] <= 'z' && line[1] >= 'a' &&
         line[1] <= 'z' && line[2] == ':';
}

// The limit has 64 bits so that a caller can pass a row count plus one without wrapping at
// 4294967295. An empty list passes.
bool AllBelow(const std::vector<uint32_t>& values, uint64_t limit) {
  return std::all_of(values.begin(), values.end(), [limit](uint32_t v) { return v < limit; });
}

// One row line: ["[" id "] "] count ": " items [" (" bin size ")"] [" [" label "]"].
struct RowLine {
  // One RowLine is reused for all rows. The items are cleared for each, while the id, bin size and
  // label are written only if the header's flags announce them, so without the flags these
  // defaults stand for the whole file.
  uint64_t id = Pattern::NoId;
  std::vector<uint32_t> items;
  uint32_t binSize = 1;
  uint32_t label = 0;
};

// `inAlphabet` tells, per item code below the alphabet size, whether the alphabet lists it.
void ParseRow(std::string_view line, uint64_t lineNumber, const Statistics& s,
              const std::vector<bool>& inAlphabet, RowLine& row) {
  // With bin sizes and classes, "3: 0 4 7 (2) [1]" gives the items 0, 4 and 7, bin size 2 and
  // label 1. An empty row is "0: ", for which the item loop does not run.
  Cursor c(line);
  row.items.clear();
  if (s.transactionIds &&
      (!c.Skip('[') || !c.Number(row.id, true) || !c.SkipPast(' ')))
    throw LineError("Invalid row", lineNumber);
  uint32_t count;
  if (!c.Number(count) || !c.Skip(':')) throw LineError("Invalid row", lineNumber);
  c.Skip(' ');
  // Buffers sized by the maximum set length must hold every row.
  if (count > s.maxSetLength)
    throw LineError("Row longer than the maximum set length", lineNumber);
  for (uint32_t i = 0; i < count; ++i) {
    c.SkipBlanks();
    // Looking for the end or an opening bracket first tells a row that is too short from one with
    // a malformed number, so each gets its own message.
    if (c.AtEnd() || *c.p == '(' || *c.p == '[')
      throw LineError("Fewer items than the row's count", lineNumber);
    uint32_t item;
    if (!c.Number(item) || !c.AtBlankOrEnd()) throw LineError("Invalid row", lineNumber);
    // Must come before the next test, since `inAlphabet` has just alphabetSize entries.
    if (item >= s.alphabetSize) throw LineError("Item beyond the alphabet", lineNumber);
    // The miner finds an item's statistics by its alphabet entry.
    if (!inAlphabet[item]) throw LineError("Item not in the alphabet", lineNumber);
    row.items.push_back(item);
  }
  c.SkipBlanks();
  // A number left over here means that the count was too small, which is reported apart from other
  // trailing text.
  if (!c.AtEnd() && (IsDigit(*c.p) || *c.p == '-'))
    throw LineError("More items than the row's count", lineNumber);
  if (s.binSizes && !c.Bracketed('(', ')', row.binSize)) throw LineError("Invalid row", lineNumber);
  c.SkipBlanks();
  if (s.classed && !c.Bracketed('[', ']', row.label)) throw LineError("Invalid row", lineNumber);
  c.SkipBlanks();
  if (!c.AtEnd()) throw LineError("Invalid row", lineNumber);
}

// The rows per item code, as read.
struct ItemTally {
  // Both arrays are indexed by item code, so a code must be below the alphabet size before it
  // reaches Add; ParseRow sees to that.
  std::vector<uint32_t> numRows, lastRow;

  explicit ItemTally(uint32_t alphabetSize)
      : numRows(alphabetSize, 0), lastRow(alphabetSize, kNoRow) {}

  // False when row `r` already listed the item: a row is a set.
  bool Add(uint32_t item, uint32_t r) {
    // Remembering the last row of each item is enough because rows are added one after the other,
    // and nothing has to be cleared between them. For "5 5" in row 2, the first 5 sets lastRow[5]
    // to 2 and the second is refused.
    if (lastRow[item] == r) return false;
    lastRow[item] = r;
    ++numRows[item];
    return true;
  }
};

// Both sides of a translator pair list must be free of repeats for it to translate back.
bool IsOneToOne(std::vector<uint32_t> codes, std::vector<uint32_t> values) {
  // Sorting puts equal numbers side by side: {2, 0, 2} becomes {0, 2, 2}. The lists were passed by
  // value, so the caller's pairs keep their order.
  auto hasRepeat = [](std::vector<uint32_t>& v) {
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) != v.end();
  };
  return !hasRepeat(codes) && !hasRepeat(values);
}

// The miner sizes its row lists by the rows per alphabet entry: they are taken from the rows
// read, never from the header's claims, which a small file can make gigabytes large.
void SetCountedNumRows(Database& database, const ItemTally& tally) {
  // The result goes by position in the alphabet, the tally by item code, hence the step through
  // the alphabet entry. An entry at or beyond the alphabet size keeps 0, as ParseRow lets no row
  // hold it.
  std::vector<uint32_t> counts(database.GetAlphabetSize(), 0);
  for (uint32_t i = 0; i < counts.size(); ++i) {
    const uint32_t code = database.GetAlphabet()[i];
    if (code < tally.numRows.size()) counts[i] = tally.numRows[code];
  }
  database.SetAlphabetNumRows(counts.data());
}

// Every item a row may hold must translate, or the miner fails after it created its file.
void CheckTranslatorCovers(const Database& database, std::vector<uint32_t> codes,
                           uint64_t translatorLine) {
  std::sort(codes.begin(), codes.end());
  for (uint32_t i = 0; i < database.GetAlphabetSize(); ++i)
    if (!std::binary_search(codes.begin(), codes.end(), database.GetAlphabet()[i]))
      throw LineError("Translator lacks an item of the alphabet", translatorLine);
}

// Copies a parsed list into a new[] array for the setters that adopt one.
uint32_t* NewArray(const std::vector<uint32_t>& values) {
  uint32_t* result = new uint32_t[values.size()];
  std::copy(values.begin(), values.end(), result);
  return result;
}

}  // namespace

Database* QelDbFile::Read(const std::string& path) {
  if (verbosity >= 2) {
    ConsolePrintf("** Database :: \n");
    ConsolePrintf(" * File:\t\t%s (QEL format)\n", FileUtils::ShortenPath(path, 42, true).c_str());
  }
  const std::string typeDescription = ItemSetTypeToDescription(itemSetType);
  FileHandle file(OpenForReading(path));
  if (!file) throw ReadError("Could not open file for reading.");
  if (verbosity >= 3) ConsolePrintf(" * Reading header:\tin progress...");

  TextLineReader reader(file.get(), TextLineReader::NoLimit);
  std::string_view line;
  size_t rawBytes;
  uint64_t lineNumber = 0;
  // Returns false at the end of the file and on a read error alike; the code after the row loops
  // asks reader.Failed() to tell them apart. Each call replaces `line`, so what is needed later
  // must be parsed out first.
  auto nextLine = [&] {
    if (reader.Next(line, rawBytes) != TextLineReader::Line) return false;
    ++lineNumber;
    return true;
  };

  uint32_t major = 0, minor = 0;
  if (!nextLine() || !ParseVersion(line, major, minor))
    throw ReadError("Can only read qel database files.");
  if (major != 1 || minor != 0) throw ReadError("Can only read qel database version 1.0 files.");
  Statistics stats{};
  // The line number is given as 2 because a missing second line leaves `lineNumber` at 1.
  if (!nextLine() || !ParseStatistics(line, stats)) throw LineError("Invalid statistics", 2);
  // Write sets this flag when it writes translated items, so such a file cannot be read back here.
  if (stats.translated != 0) throw ReadError("Cannot translate qel db files on the fly");

  // The class chosen here must follow the same flag as the cast to ClassedDatabase that sets the
  // labels at the end.
  std::unique_ptr<Database> database(stats.classed ? new ClassedDatabase() : new Database());
  database->SetFilePath(path);
  database->SetNumRows(stats.numRows);
  database->SetNumItems(stats.numItems);
  database->SetAlphabetSize(stats.alphabetSize);
  database->SetMaxSetLength(stats.maxSetLength);
  database->SetHasBinSizes(stats.binSizes != 0);
  const uint32_t alphabetSize = stats.alphabetSize;
  ItemSetType requested = itemSetType;
  // With 128 items a request for BM128 stands, with 129 it becomes Uint16. The resulting type is
  // used for the column sets and the rows alike.
  if (alphabetSize > 128 && requested == ItemSetTypeBM128) requested = ItemSetTypeUint16;
  const ItemSetType type = ChooseItemSetType(alphabetSize, requested);

  bool haveAlphabet = false;
  bool haveSupports = false;
  uint64_t translatorLine = 0;  // 0: no translator
  std::vector<uint32_t> translatorCodes;
  // Working lists shared by the header lines, each of which overwrites them; the translator's
  // codes are copied out because they are needed after the loop.
  std::vector<uint32_t> first, second;
  bool more = nextLine();
  // The loop stops at the first line without a tag, which stays in `line` as the first row, with
  // `more` telling whether there is one. A line whose tag matches no branch is passed over.
  for (; more && IsHeaderLine(line); more = nextLine()) {
    std::string_view tag = line.substr(0, 2);
    // Skips the tag, the colon and the blank, so "ab: 0 1 2" leaves "0 1 2"; a line of four
    // characters or fewer has an empty text.
    std::string_view text = line.size() > 4 ? line.substr(4) : std::string_view();
    if (tag == "ab") {
      if (!ParseList(text, first)) throw LineError("Invalid number", lineNumber);
      // The setter gets a bare pointer without a length, so the list must have exactly as many
      // values as the size set above.
      if (first.size() != alphabetSize) throw ReadError("Alphabet size inconsistent.");
      database->SetAlphabetValues(first.data());
      haveAlphabet = true;
    } else if (tag == "as" || tag == "ar") {
      // An entry is "3.12" in an "as" line, item 3 with support 12, and "3,12" in an "ar" line,
      // item 3 in 12 rows.
      if (!ParsePairs(text, tag == "as" ? '.' : ',', first, second))
        throw LineError("Invalid number", lineNumber);
      if (first.size() != alphabetSize) throw ReadError("Alphabet size inconsistent.");
      // No item is in more rows than the file has; an unbinned file's supports are row counts.
      if ((tag == "ar" || stats.binSizes == 0) && !AllBelow(second, stats.numRows + uint64_t{1}))
        throw LineError("Item in more rows than the database has", lineNumber);
      // An "ab" line read earlier keeps its say over the alphabet; without one, the first of these
      // lists supplies it.
      if (!haveAlphabet) database->SetAlphabetValues(first.data());
      haveAlphabet = true;
      // The row counts of an "ar" line are checked but not stored, since SetCountedNumRows sets
      // them from the rows.
      if (tag == "as") {
        database->SetAlphabetSupport(second.data());
        haveSupports = true;
      }
    } else if (tag == "it") {
      if (!ParsePairs(text, ':', first, second)) throw LineError("Invalid number", lineNumber);
      if (first.size() != alphabetSize)
        throw LineError("Translator size differs from the alphabet size", lineNumber);
      if (!IsOneToOne(first, second)) throw LineError("Translator not one-to-one", lineNumber);
      translatorLine = lineNumber;
      translatorCodes = first;
      // The line holds code:value pairs while the translator takes the values first, hence
      // `second` before `first`.
      database->SetItemTranslator(
          std::make_unique<ItemTranslator>(second.data(), first.data(), alphabetSize));
    } else if (tag == "il") {
      throw ReadError("We drop this shizzle like it's hot.");
    } else if (tag == "cd") {
      RowBuffer columns;
      // Commas part the columns and blanks the items: "0 1, 2 3" gives {0, 1} and {2, 3}. The last
      // column has no comma after it, so its end is the end of the text.
      for (size_t start = 0; start < text.size();) {
        size_t comma = std::min(text.find(',', start), text.size());
        if (!ParseList(text.substr(start, comma - start), first))
          throw LineError("Invalid number", lineNumber);
        if (!AllBelow(first, alphabetSize))
          throw LineError("Item beyond the alphabet", lineNumber);
        columns.Add(ItemSet::Create(type, first.data(), static_cast<uint32_t>(first.size()),
                                    alphabetSize, 1, 1));
        start = comma + 1;
      }
      // Taken in a statement of its own, because the order in which a call's arguments are
      // evaluated is not fixed and Release is one of them.
      uint32_t numColumns = columns.Count();
      database->SetColumnDefinition(columns.Release(), numColumns);
    } else if (tag == "cl") {
      if (!ParseList(text, first)) throw LineError("Invalid number", lineNumber);
      database->SetClassDefinition(static_cast<uint32_t>(first.size()), NewArray(first));
    }
  }
  if (!haveAlphabet) throw ReadError("no alphabet provided.");
  if (!haveSupports) throw ReadError("no supports provided.");
  // Waits for the end of the header because the alphabet may stand on a line after the
  // translator's.
  if (translatorLine != 0) CheckTranslatorCovers(*database, translatorCodes, translatorLine);

  // The blanks after "done." cover the rest of the longer "in progress..." that the carriage
  // return goes back over.
  if (verbosity >= 3) ConsolePrintf("\r * Reading header:\tdone.         \n");
  if (verbosity >= 2) {
    ConsolePrintf(" * Database:\t\t%dt %dr, %" PRId64 "i\n",
                  static_cast<int>(stats.numTransactions), static_cast<int>(stats.numRows),
                  static_cast<int64_t>(stats.numItems));
    ConsolePrintf(" * \t\t\tpruned below support %d, maximum set length %d\n", 0,
                  static_cast<int>(stats.maxSetLength));
    if (stats.binSizes) ConsolePrintf(" * \t\t\tdatabase has bin sizes.\n");
    if (stats.transactionIds) ConsolePrintf(" * \t\t\tdatabase has transaction id's.\n");
    ConsolePrintf(" * Alphabet:\t\t%d items\n", static_cast<int>(alphabetSize));
    ConsolePrintf(" * Internal datatype:\t%s\n", typeDescription.c_str());
  }
  if (verbosity >= 3) ConsolePrintf(" * Reading data:\tin progress...");

  // The row count comes from the file, so the arrays grow with the rows actually read.
  const size_t expectedRows = std::min<size_t>(stats.numRows, size_t{1} << 20);
  // A header claiming 4000000000 rows thus reserves room for 1048576 at most.
  RowBuffer rows;
  rows.Reserve(expectedRows);
  std::vector<uint32_t> labels;
  if (stats.classed) labels.reserve(expectedRows);
  ItemTally tally(alphabetSize);
  // Summed in 64 bits and tested after each row, so that a sum beyond 32 bits is seen instead of
  // wrapping round.
  uint64_t binSizeSum = 0;
  // Turns the alphabet into one lookup per item for ParseRow. Entries at or beyond the alphabet
  // size are left out, as they would index past the end.
  std::vector<bool> inAlphabet(alphabetSize, false);
  for (uint32_t i = 0; i < alphabetSize; ++i)
    if (database->GetAlphabet()[i] < alphabetSize) inAlphabet[database->GetAlphabet()[i]] = true;
  RowLine row;
  // The first row is already in `line` from the header loop, so the next line is fetched only
  // after a row has been handled. If the header announces no rows, the line goes on to the check
  // for surplus rows.
  for (; rows.Count() < stats.numRows; more = nextLine()) {
    if (!more) {
      if (reader.Failed()) throw ReadError("Error while reading DB.");
      throw ReadError(
          "Did not read `numRows` of rows. That means the database is invalid. Signing off.");
    }
    ParseRow(line, lineNumber, stats, inAlphabet, row);
    // The count of rows so far is this row's index, which holds only because the row is added
    // after its items are tallied.
    for (uint32_t item : row.items)
      if (!tally.Add(item, rows.Count()))
        throw LineError("Item repeated in the row", lineNumber);
    ItemSet* set = ItemSet::Create(type, row.items.data(), static_cast<uint32_t>(row.items.size()),
                                   alphabetSize, 0, row.binSize);
    rows.Add(set);
    if (stats.transactionIds) set->SetId(row.id);
    binSizeSum += row.binSize;
    // The transaction count is a 32-bit sum of the bin sizes.
    if (binSizeSum > UINT32_MAX) throw LineError("Bin sizes add up beyond 32 bits", lineNumber);
    if (stats.classed) labels.push_back(row.label);
  }
  // Rows beyond the header's count would be lost in silence, and with them items and support.
  for (; more; more = nextLine())
    if (line.find_first_not_of(" \t") != std::string_view::npos)
      throw LineError("More rows than the header's nR=" + std::to_string(stats.numRows),
                      lineNumber);
  // A read error also ends the loop above, so it must be ruled out before the end of the text is
  // believed.
  if (reader.Failed()) throw ReadError("Error while reading DB.");
  file.reset();

  database->SetRows(rows.Release());
  database->SetItemSetType(type);
  // The header's nT is only printed. Bin sizes 2, 3 and 1 make 6 transactions from 3 rows; without
  // bin sizes each row counts as one.
  database->SetNumTransactions(stats.binSizes ? static_cast<uint32_t>(binSizeSum) : stats.numRows);
  SetCountedNumRows(*database, tally);
  // A classed database without rows has no labels to set.
  if (stats.classed && stats.numRows > 0)
    static_cast<ClassedDatabase*>(database.get())->SetClassLabels(NewArray(labels));

  if (verbosity >= 3) {
    ConsolePrintf("\r * Reading data:\tdone          \n");
    ConsolePrintf("** Finished reading database.\n");
  }
  if (verbosity >= 2) ConsolePrintf("\n");
  // The caller owns the result from here on; a throw before this point frees the database through
  // the unique_ptr.
  return database.release();
}

void QelDbFile::Write(Database* database, const std::string& path) {
  if (verbosity >= 2) {
    ConsolePrintf("** Writing QEL database to file\n");
    ConsolePrintf(" * File:\t\t%s\n", FileUtils::ShortenPath(path, 55, true).c_str());
  }
  const bool translate = translation == DbTranslate;
  const ItemTranslator* translator = database->GetItemTranslator();
  if (translator != nullptr && translator->HasWords())
    throw std::string(
        "QelDbFile::Write - A native database cannot keep words as items: its translator "
        "line holds pairs of numbers. Mine the word file itself, or convert it to a .basket "
        "file.");
  if (translate) {
    if (translator == nullptr)
      throw std::string("QelDbFile::Write - Unable to translate without a translator");
    ConsolePrintf(" ! Support for writing a translated QelDb is preliminary. At best.");
  }
  const uint32_t alphabetSize = database->GetAlphabetSize();
  const uint32_t* supports = database->GetAlphabetSupport();
  const uint32_t* numRowsPerItem = database->GetAlphabetNumRows();
  // Null for a database without classes, so the pointer also serves as the flag for writing
  // labels.
  const ClassedDatabase* classed = database->GetType() == Classed
                                       ? static_cast<const ClassedDatabase*>(database)
                                       : nullptr;
  // The pair list below reads one support per alphabet entry, so a null pointer is acceptable only
  // for an empty alphabet.
  if (alphabetSize > 0 && supports == nullptr)
    throw std::string("QelDbFile::Write - Database has no alphabet supports.");
  if (classed && database->GetNumRows() > 0 && classed->GetClassLabels() == nullptr)
    throw std::string("QelDbFile::Write - Database has no class labels.");
  // Opened after the checks above, so a database that fails one of them throws before any output
  // is begun.
  AtomicOutputFile file(path);
  if (!file.IsOpen())
    throw std::string("QelDbFile::Write - Could not open file to write database to.");

  // Narrowed to a signed 32-bit number first, so 4294967295 is written as "-1", the form that
  // Cursor::Number turns back into the same bits.
  auto itemText = [&](uint32_t code) -> int64_t {
    return static_cast<int32_t>(translate ? translator->TranslateBtoA(code) : code);
  };
  std::string text = "qel-db-01-1.0\n";
  char statistics[256];
  // The buffer is ample: 40 fixed characters, up to 11 for each of four 32-bit numbers, 20 for the
  // item count and 4 flags make 108. The last flag is a constant 0, matching the rows below, which
  // are written without ids.
  snprintf(statistics, sizeof(statistics),
           "mi: nR=%d nT=%d nI=%" PRId64 " aL=%d mL=%d a?=%d b?=%d c?=%d d?=%d\n",
           static_cast<int>(database->GetNumRows()),
           static_cast<int>(database->GetNumTransactions()),
           static_cast<int64_t>(database->GetNumItems()), static_cast<int>(alphabetSize),
           static_cast<int>(database->GetMaxSetLength()), translate ? 1 : 0,
           database->HasBinSizes() ? 1 : 0, classed ? 1 : 0, 0);
  text += statistics;
  if (translate) text += "ab: " + translator->ToAString() + "\n";
  // The position `i` is written as the item code, so supports and row counts must be in the order
  // of the codes 0 to alphabetSize - 1.
  auto appendTuples = [&](const char* tag, char separator, const uint32_t* counts) {
    text += tag;
    for (uint32_t i = 0; i < alphabetSize; ++i) {
      if (i > 0) text += ' ';
      AppendNumber(text, itemText(i));
      text += separator;
      AppendNumber(text, static_cast<int32_t>(counts[i]));
    }
    text += '\n';
  };
  appendTuples("as: ", '.', supports);
  // Without bin sizes a support is itself a number of rows, so a second list would add nothing.
  if (database->HasBinSizes() && numRowsPerItem != nullptr) appendTuples("ar: ", ',', numRowsPerItem);
  // Left out of a translated file, whose items are already the original values.
  if (translator != nullptr && !translate) text += "it: " + translator->ToPairString() + "\n";
  if (database->HasColumnDefinition() && database->GetNumColumns() > 1) {
    const uint32_t flags =
        translate ? ItemSetStringTranslateBtoA | ItemSetStringSortTranslated : 0;
    text += "cd: ";
    for (uint32_t j = 0; j < database->GetNumColumns(); ++j) {
      if (j > 0) text += ", ";
      text += database->GetColumnDefinition()[j]->ToString(flags, translator);
    }
    text += '\n';
  }
  std::vector<uint32_t> items;
  // Items of a row or list, translated and sorted when writing translated.
  auto appendItems = [&](uint32_t count) {
    if (translate) {
      // This changes the whole of `items` in place, so callers must fill it with exactly `count`
      // items of their own copy.
      for (uint32_t& item : items) item = translator->TranslateBtoA(item);
      // Translating can upset the order: codes 0 and 1 standing for 9 and 4 give "9 4", which is
      // sorted to "4 9".
      if (count > 1) ArrayUtils::QSortAsc(items.data(), 0, static_cast<int32_t>(count) - 1);
    }
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) text += ' ';
      AppendNumber(text, static_cast<int32_t>(items[i]));
    }
  };
  if (database->GetNumClasses() != 0) {
    const uint32_t* classItems = database->GetClassDefinition();
    // A copy, so that translating does not alter the database's own class definition.
    items.assign(classItems, classItems + database->GetNumClasses());
    text += "cl: ";
    appendItems(database->GetNumClasses());
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), file.Stream());

  for (uint32_t r = 0; r < database->GetNumRows(); ++r) {
    const ItemSet* row = database->GetRow(r);
    const uint32_t length = row->GetLength();
    // Sized before the call, since GetValuesIn gets only a pointer to write the row's values to.
    items.resize(length);
    row->GetValuesIn(items.data());
    // The same string is emptied and refilled for each row, which keeps the text in memory to one
    // row at a time.
    text.clear();
    AppendNumber(text, static_cast<int32_t>(length));
    text += ": ";
    appendItems(length);
    if (database->HasBinSizes()) {
      text += " (";
      AppendNumber(text, static_cast<int32_t>(row->GetSupport()));
      text += ')';
    }
    if (classed) {
      text += " [";
      // Labels go through the same translation as items, so the two agree in a translated file.
      AppendNumber(text, itemText(classed->GetClassLabels()[r]));
      text += ']';
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file.Stream());
  }
  // Reached only after all rows are written; an exception on the way, such as an item unknown to
  // the translator, leaves without committing.
  if (!file.Commit())
    throw "QelDbFile::Write - Error while writing database: " + file.ErrorText();
  if (verbosity >= 2) ConsolePrintf("** Finished writing database.\n\n");
}
