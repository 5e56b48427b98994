#include "db/FimiDbFile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "db/ItemTranslator.h"
#include "db/TextLineReader.h"
#include "support/ArrayUtils.h"
#include "support/FileUtils.h"
#include "support/Verbosity.h"

namespace {

// A line must fit a buffer of this many bytes together with its terminating NUL.
constexpr size_t kLineBufferSize = 500000;
constexpr size_t kMaxLineBytes = kLineBufferSize - 1;
constexpr uint32_t kNone = 0xFFFFFFFF;

std::string ReadError(const std::string& message) { return "FimiDbFile::Read - " + message; }

std::string LineError(const char* message, uint64_t lineNumber) {
  return ReadError(std::string(message) + " on line " + std::to_string(lineNumber) + ".");
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Counts the starts of tokens; written without a carried state so that it vectorises.
uint32_t CountLineTokens(std::string_view line) {
  if (line.empty()) return 0;
  uint32_t count = !IsBlank(line[0]);
  for (size_t i = 1; i < line.size(); ++i) count += IsBlank(line[i - 1]) & !IsBlank(line[i]);
  return count;
}

// Reads the decimal digits at p (at least one) into value; false when there are none or the
// number exceeds Limit.
template <uint64_t Limit>
bool ReadDigits(const char*& p, const char* end, uint64_t& value) {
  const char* start = p;
  value = 0;
  for (; p < end && IsDigit(*p); ++p) {
    const uint64_t digit = static_cast<uint64_t>(*p - '0');
    if constexpr (Limit <= UINT32_MAX) {
      // Cannot wrap: the value stays at most Limit before each step.
      value = value * 10 + digit;
      if (value > Limit) return false;
    } else {
      if (value > (Limit - digit) / 10) return false;
      value = value * 10 + digit;
    }
  }
  return p != start;
}

// Reads "<open>digits<close>" ending at a blank or at the end of the line.
template <uint64_t Limit>
bool ReadBracketed(const char*& p, const char* end, char open, char close, uint64_t& value) {
  if (p == end || *p != open) return false;
  ++p;
  if (!ReadDigits<Limit>(p, end, value) || p == end || *p != close) return false;
  ++p;
  return p == end || IsBlank(*p);
}

struct Layout {
  bool binSizes = false;
  bool transactionIds = false;
};

// Appends the items of one line to `items` and returns its bin size (1 without bin sizes).
uint32_t ParseLine(std::string_view line, uint64_t lineNumber, const Layout& layout,
                   std::vector<uint32_t>& items) {
  const char* p = line.data();
  const char* end = p + line.size();
  auto skipBlanks = [&] {
    while (p < end && IsBlank(*p)) ++p;
  };
  uint64_t value;
  skipBlanks();
  if (layout.transactionIds) {
    if (p == end) throw LineError("Missing transaction id", lineNumber);
    if (!ReadBracketed<UINT64_MAX>(p, end, '[', ']', value))
      throw LineError("Invalid token", lineNumber);
    skipBlanks();
  }
  while (p < end) {
    if (layout.binSizes && *p == '(') {
      if (!ReadBracketed<UINT32_MAX>(p, end, '(', ')', value))
        throw LineError("Invalid token", lineNumber);
      skipBlanks();
      if (p != end) throw LineError("Invalid token", lineNumber);
      return static_cast<uint32_t>(value);
    }
    if (!ReadDigits<UINT32_MAX>(p, end, value) || (p < end && !IsBlank(*p)))
      throw LineError("Invalid token", lineNumber);
    items.push_back(static_cast<uint32_t>(value));
    skipBlanks();
  }
  if (layout.binSizes) throw LineError("Missing bin size", lineNumber);
  return 1;
}

// What the scan pass learns about the file.
struct ScanResult {
  Layout layout;
  uint32_t numRows = 0;
  uint64_t numTokens = 0;
  uint32_t maxTokens = 0;
  bool sameLength = true;
  bool emptyRow = false;
};

ScanResult ScanFile(TextLineReader& reader) {
  ScanResult scan;
  std::string_view line;
  size_t rawBytes;
  TextLineReader::Status status = reader.Next(line, rawBytes);
  if (status == TextLineReader::End) throw ReadError("Error while scanning DB (at first line).");
  // The first line may not fill the buffer even when its line feed would still fit.
  if (status == TextLineReader::TooLong || rawBytes == kMaxLineBytes)
    throw ReadError("Line does not fit in buffer.");
  scan.layout.binSizes = line.find('(') != std::string_view::npos;
  scan.layout.transactionIds = !line.empty() && line[0] == '[';
  uint32_t firstTokens = CountLineTokens(line);
  for (; status == TextLineReader::Line; status = reader.Next(line, rawBytes)) {
    uint32_t tokens = CountLineTokens(line);
    ++scan.numRows;
    scan.numTokens += tokens;
    scan.maxTokens = std::max(scan.maxTokens, tokens);
    scan.sameLength = scan.sameLength && tokens == firstTokens;
    scan.emptyRow = scan.emptyRow || tokens == 0;
  }
  if (status == TextLineReader::TooLong) throw ReadError("Line does not fit in buffer.");
  if (reader.Failed()) throw ReadError("Error while scanning DB.");
  return scan;
}

// The rows as read: all items in one array, row r holding items[rowStart[r]..rowStart[r+1]).
struct RawRows {
  std::vector<uint32_t> items;
  std::vector<size_t> rowStart;
  std::vector<uint32_t> binSizes;
  // Sum of the bin sizes (1 per row without them): the transaction count.
  uint32_t numTransactions = 0;
};

RawRows ReadRows(TextLineReader& reader, const ScanResult& scan) {
  RawRows raw;
  uint64_t perLine = (scan.layout.binSizes ? 1 : 0) + (scan.layout.transactionIds ? 1 : 0);
  raw.items.reserve(scan.numTokens - std::min<uint64_t>(scan.numTokens, perLine * scan.numRows));
  raw.rowStart.reserve(static_cast<size_t>(scan.numRows) + 1);
  if (scan.layout.binSizes) raw.binSizes.reserve(scan.numRows);
  raw.rowStart.push_back(0);
  std::string_view line;
  size_t rawBytes;
  uint64_t lineNumber = 0;
  TextLineReader::Status status;
  uint64_t binSizeSum = 0;
  while ((status = reader.Next(line, rawBytes)) == TextLineReader::Line) {
    uint32_t binSize = ParseLine(line, ++lineNumber, scan.layout, raw.items);
    // The transaction count and the supports are 32-bit sums of the bin sizes.
    binSizeSum += binSize;
    if (binSizeSum > UINT32_MAX) throw LineError("Bin sizes add up beyond 32 bits", lineNumber);
    if (scan.layout.binSizes) raw.binSizes.push_back(binSize);
    raw.rowStart.push_back(raw.items.size());
  }
  raw.numTransactions = static_cast<uint32_t>(binSizeSum);
  // The file must still be the one that was scanned.
  if (reader.Failed() || status == TextLineReader::TooLong || lineNumber != scan.numRows)
    throw ReadError("Error while reading DB.");
  return raw;
}

// Replaces every item value by its position among the distinct values and returns those
// values in ascending order.
std::vector<uint32_t> ToPositions(std::vector<uint32_t>& items) {
  std::vector<uint32_t> distinct;
  if (items.empty()) return distinct;
  uint32_t maxValue = *std::max_element(items.begin(), items.end());
  // A direct table when it is not much larger than the items themselves.
  if (maxValue < std::max<uint64_t>(uint64_t{1} << 20, 2 * items.size())) {
    std::vector<uint32_t> positionOf(static_cast<size_t>(maxValue) + 1, kNone);
    for (uint32_t value : items) positionOf[value] = 0;
    for (uint32_t value = 0; value <= maxValue; ++value) {
      if (positionOf[value] == kNone) continue;
      positionOf[value] = static_cast<uint32_t>(distinct.size());
      distinct.push_back(value);
    }
    for (uint32_t& value : items) value = positionOf[value];
  } else {
    distinct = items;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (uint32_t& value : items)
      value = static_cast<uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), value) -
                                    distinct.begin());
  }
  return distinct;
}

// A row is a set: an item listed twice in one row is kept once. Returns whether any was.
bool RemoveRepeatedItems(RawRows& raw, uint32_t alphabetSize) {
  std::vector<uint32_t> lastRow(alphabetSize, kNone);
  bool removed = false;
  size_t kept = 0;
  for (size_t r = 0; r + 1 < raw.rowStart.size(); ++r) {
    const size_t begin = raw.rowStart[r];
    const size_t end = raw.rowStart[r + 1];
    raw.rowStart[r] = kept;
    for (size_t i = begin; i < end; ++i) {
      const uint32_t position = raw.items[i];
      if (lastRow[position] == r) {
        removed = true;
        continue;
      }
      lastRow[position] = static_cast<uint32_t>(r);
      raw.items[kept++] = position;
    }
  }
  raw.rowStart.back() = kept;
  raw.items.resize(kept);
  return removed;
}

// Per column, the positions found in it; empty when a position occurs in two columns.
std::vector<std::vector<uint32_t>> FindColumns(const RawRows& raw, uint32_t numColumns,
                                               uint32_t alphabetSize) {
  std::vector<uint32_t> columnOf(alphabetSize, kNone);
  for (size_t r = 0; r + 1 < raw.rowStart.size(); ++r) {
    if (raw.rowStart[r + 1] - raw.rowStart[r] != numColumns) return {};
    for (uint32_t column = 0; column < numColumns; ++column) {
      uint32_t position = raw.items[raw.rowStart[r] + column];
      if (columnOf[position] == kNone)
        columnOf[position] = column;
      else if (columnOf[position] != column)
        return {};
    }
  }
  std::vector<std::vector<uint32_t>> columns(numColumns);
  for (uint32_t position = 0; position < alphabetSize; ++position)
    if (columnOf[position] != kNone) columns[columnOf[position]].push_back(position);
  return columns;
}

}  // namespace

Database* FimiDbFile::Read(const std::string& path) {
  if (verbosity >= 2) {
    std::string name = path;
    std::string directory;
    FileUtils::SplitPath(name, directory);
    printf("** Database\n");
    printf(" * File:\t\t%s (%s)\n", name.c_str(),
           FileUtils::ShortenDirectory(directory, 55, true).c_str());
  }
  FileHandle file(std::fopen(path.c_str(), "r"));
  if (!file) throw ReadError("Could not read file.");
  TextLineReader reader(file.get(), kMaxLineBytes);

  if (verbosity >= 2) printf(" * Status:\t\tScanning file, in progress...\r");
  ScanResult scan = ScanFile(reader);
  if (scan.emptyRow) printf(" ! Empty rows found in input file, please make sure this is correct.");
  uint32_t rowLength = scan.maxTokens;
  if (scan.layout.binSizes && rowLength > 0) --rowLength;
  if (scan.layout.transactionIds && rowLength > 0) --rowLength;
  reader.Rewind();

  if (verbosity >= 2) printf(" * Status:\t\tReading database, in progress...\r");
  RawRows raw = ReadRows(reader, scan);
  file.reset();
  const uint32_t numRows = scan.numRows;
  const uint32_t numTransactions = raw.numTransactions;

  std::vector<uint32_t> values = ToPositions(raw.items);
  const uint32_t alphabetSize = static_cast<uint32_t>(values.size());
  bool sameLength = scan.sameLength;
  if (RemoveRepeatedItems(raw, alphabetSize)) {
    printf(" ! Repeated items within rows found in input file, each is kept once.\n");
    rowLength = 0;
    for (uint32_t r = 0; r < numRows; ++r)
      rowLength = std::max(rowLength, static_cast<uint32_t>(raw.rowStart[r + 1] - raw.rowStart[r]));
    for (uint32_t r = 0; sameLength && r < numRows; ++r)
      sameLength = raw.rowStart[r + 1] - raw.rowStart[r] == rowLength;
  }
  const uint64_t itemsRead = raw.items.size();
  if (verbosity >= 2) {
    const char* marker = sameLength ? "c" : "xL";
    if (scan.layout.binSizes)
      printf("\r * Stats:\t\t%dr %dt %d%s %di %" PRId64 "o%20s\n", static_cast<int>(numRows),
             static_cast<int>(numTransactions), static_cast<int>(rowLength), marker,
             static_cast<int>(alphabetSize), static_cast<int64_t>(itemsRead), "");
    else
      printf("\r * Stats:\t\t%dr %d%s %di %" PRId64 "o%24s\n", static_cast<int>(numRows),
             static_cast<int>(rowLength), marker, static_cast<int>(alphabetSize),
             static_cast<int64_t>(itemsRead), "");
  }

  std::vector<uint32_t> rowCounts(alphabetSize, 0);
  std::vector<uint32_t> supports(alphabetSize, 0);
  for (uint32_t r = 0; r < numRows; ++r) {
    uint32_t binSize = scan.layout.binSizes ? raw.binSizes[r] : 1;
    for (size_t i = raw.rowStart[r]; i < raw.rowStart[r + 1]; ++i) {
      ++rowCounts[raw.items[i]];
      supports[raw.items[i]] += binSize;
    }
  }

  // Final item per position: its code by descending support, or the value read.
  std::vector<uint32_t> itemOf = values;
  std::unique_ptr<ItemTranslator> translator;
  if (translation == DbTranslate) {
    std::vector<uint32_t> order(alphabetSize);
    for (uint32_t k = 0; k < alphabetSize; ++k) order[k] = k;
    ArrayUtils::MSortDesc(supports.data(), alphabetSize, order.data());
    std::vector<uint32_t> sortedRowCounts(alphabetSize);
    std::vector<uint32_t> valuesA(alphabetSize);
    for (uint32_t k = 0; k < alphabetSize; ++k) {
      sortedRowCounts[k] = rowCounts[order[k]];
      valuesA[k] = values[order[k]];
      itemOf[order[k]] = k;
    }
    rowCounts.swap(sortedRowCounts);
    std::vector<uint32_t> codes(alphabetSize);
    for (uint32_t k = 0; k < alphabetSize; ++k) codes[k] = k;
    translator = std::make_unique<ItemTranslator>(valuesA.data(), codes.data(), alphabetSize);
  }

  itemSetType = ChooseItemSetType(alphabetSize, itemSetType);
  // Untranslated rows keep the values read: a value array too narrow for them would cut them.
  if (!translator && !values.empty()) {
    const uint32_t largest = values.back();
    if (itemSetType == ItemSetTypeUint8 && largest > UINT8_MAX) itemSetType = ItemSetTypeUint16;
    if (itemSetType == ItemSetTypeUint16 && largest > UINT16_MAX) itemSetType = ItemSetTypeUint32;
  }

  RowBuffer columnSets;
  if (sameLength && rowLength != 0) {
    for (std::vector<uint32_t>& column : FindColumns(raw, rowLength, alphabetSize)) {
      for (uint32_t& position : column) position = itemOf[position];
      columnSets.Add(ItemSet::Create(itemSetType, column.data(),
                                     static_cast<uint32_t>(column.size()), alphabetSize, 1, 1));
    }
  }

  RowBuffer rows;
  rows.Reserve(numRows);
  std::vector<uint32_t> rowItems(rowLength);
  for (uint32_t r = 0; r < numRows; ++r) {
    const uint32_t length = static_cast<uint32_t>(raw.rowStart[r + 1] - raw.rowStart[r]);
    if (length > rowItems.size()) rowItems.resize(length);
    for (uint32_t i = 0; i < length; ++i) rowItems[i] = itemOf[raw.items[raw.rowStart[r] + i]];
    ItemSet* row = ItemSet::Create(itemSetType, rowItems.data(), length, alphabetSize, 0, 1);
    rows.Add(row);
    if (scan.layout.binSizes) row->SetSupport(raw.binSizes[r]);
  }

  auto database = std::make_unique<Database>(rows.Release(), numRows, scan.layout.binSizes,
                                             numTransactions, 0);
  database->SetAlphabet(alphabetSize, rowCounts.data(), supports.data());
  if (translator) database->SetItemTranslator(translator.release());
  if (columnSets.Count() > 0) database->SetColumnDefinition(columnSets.Release(), rowLength);
  database->SetFilePath(path);

  if (verbosity >= 3) printf("** Finished reading database.\n");
  if (verbosity >= 2) printf("\n");
  return database.release();
}

void FimiDbFile::Write(Database* database, const std::string& path) {
  FileHandle file(std::fopen(path.c_str(), "w"));
  if (!file) throw std::string("FimiDbFile::Write - Could not open file for writing.");
  const ItemTranslator* translator = database->GetItemTranslator();
  const bool translate = translation == DbTranslate;
  if (translate && translator == nullptr)
    throw std::string("FimiDbFile::Write - Unable to translate without a translator");

  std::vector<uint32_t> items;
  std::string line;
  for (uint32_t r = 0; r < database->GetNumRows(); ++r) {
    const ItemSet* row = database->GetRow(r);
    uint32_t length = row->GetLength();
    items.resize(length);
    row->GetValuesIn(items.data());
    if (translate) {
      for (uint32_t& item : items) item = translator->TranslateBtoA(item);
      if (length > 1) ArrayUtils::QSortAsc(items.data(), 0, static_cast<int32_t>(length) - 1);
    }
    line.clear();
    for (uint32_t i = 0; i < length; ++i) {
      if (i > 0) line += ' ';
      AppendNumber(line, items[i]);
    }
    if (database->HasBinSizes()) {
      line += " (";
      AppendNumber(line, row->GetSupport());
      line += ')';
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file.get());
  }
  if (!CloseWritten(file)) throw std::string("FimiDbFile::Write - Error while writing file.");
}
