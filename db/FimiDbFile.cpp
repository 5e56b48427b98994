#include "db/FimiDbFile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "db/CompressedInput.h"
#include "db/ItemTranslator.h"
#include "db/TextLineReader.h"
#include "db/TransactionRows.h"
#include "support/ArrayUtils.h"
#include "support/AtomicOutputFile.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"
#include "support/NumberParse.h"
#include "support/Verbosity.h"

namespace {

// A line must fit a buffer of this many bytes together with its terminating NUL.
constexpr size_t kLineBufferSize = 500000;
constexpr size_t kMaxLineBytes = kLineBufferSize - 1;

std::string ReadError(const std::string& message) { return "FimiDbFile::Read - " + message; }

std::string LineError(const char* message, uint64_t lineNumber) {
  return ReadError(std::string(message) + " on line " + std::to_string(lineNumber) + ".");
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Counts the starts of tokens; written without a carried state so that it vectorises.
uint32_t CountLineTokens(std::string_view line) {
  if (line.empty()) return 0;
  uint32_t count = !IsBlank(line[0]);
  for (size_t i = 1; i < line.size(); ++i) count += IsBlank(line[i - 1]) & !IsBlank(line[i]);
  return count;
}

bool ReadDigits(const char*& p, const char* end, const NumberRule& rule, uint64_t& value) {
  return ScanNumber(p, end, rule, value) == NumberFault::kNone;
}

// Reads "<open>digits<close>" ending at a blank or at the end of the line.
bool ReadBracketed(const char*& p, const char* end, char open, char close,
                   const NumberRule& rule, uint64_t& value) {
  if (p == end || *p != open) return false;
  ++p;
  if (!ReadDigits(p, end, rule, value) || p == end || *p != close) return false;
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
    if (!ReadBracketed(p, end, '[', ']', number_rules::kDigits64, value))
      throw LineError("Invalid token", lineNumber);
    skipBlanks();
  }
  while (p < end) {
    if (layout.binSizes && *p == '(') {
      if (!ReadBracketed(p, end, '(', ')', number_rules::kDigits32, value))
        throw LineError("Invalid token", lineNumber);
      skipBlanks();
      if (p != end) throw LineError("Invalid token", lineNumber);
      return static_cast<uint32_t>(value);
    }
    if (!ReadDigits(p, end, number_rules::kDigits32, value) || (p < end && !IsBlank(*p)))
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
  for (; status == TextLineReader::Line; status = reader.Next(line, rawBytes)) {
    uint32_t tokens = CountLineTokens(line);
    ++scan.numRows;
    scan.numTokens += tokens;
    scan.emptyRow = scan.emptyRow || tokens == 0;
  }
  if (status == TextLineReader::TooLong) throw ReadError("Line does not fit in buffer.");
  if (reader.Failed()) throw ReadError("Error while scanning DB.");
  return scan;
}

TransactionRows ReadRows(TextLineReader& reader, const ScanResult& scan) {
  TransactionRows raw;
  uint64_t perLine = (scan.layout.binSizes ? 1 : 0) + (scan.layout.transactionIds ? 1 : 0);
  raw.items.reserve(scan.numTokens - std::min<uint64_t>(scan.numTokens, perLine * scan.numRows));
  raw.rowStart.reserve(static_cast<size_t>(scan.numRows) + 1);
  if (scan.layout.binSizes) raw.binSizes.reserve(scan.numRows);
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

}  // namespace

Database* FimiDbFile::Read(const std::string& path) {
  if (verbosity >= 2) {
    std::string name = path;
    std::string directory;
    FileUtils::SplitPath(name, directory);
    ConsolePrintf("** Database\n");
    ConsolePrintf(" * File:\t\t%s (%s)\n", name.c_str(),
                  FileUtils::ShortenDirectory(directory, 55, true).c_str());
  }
  FileHandle file(OpenForReading(path));
  if (!file) throw ReadError("Could not read file.");
  TextLineReader reader(file.get(), kMaxLineBytes);

  if (verbosity >= 2) ConsolePrintf(" * Status:\t\tScanning file, in progress...\r");
  ScanResult scan = ScanFile(reader);
  if (scan.emptyRow && verbosity >= 1)
    ConsolePrintf(" ! Empty rows found in input file, please make sure this is correct.");
  reader.Rewind();

  if (verbosity >= 2) ConsolePrintf(" * Status:\t\tReading database, in progress...\r");
  TransactionRows raw = ReadRows(reader, scan);
  file.reset();
  std::unique_ptr<Database> database(
      MakeFimiDatabase(raw, translation == DbTranslate, itemSetType));
  itemSetType = database->GetItemSetType();
  database->SetFilePath(path);

  if (verbosity >= 3) ConsolePrintf("** Finished reading database.\n");
  if (verbosity >= 2) ConsolePrintf("\n");
  return database.release();
}

void FimiDbFile::Write(Database* database, const std::string& path) {
  const ItemTranslator* translator = database->GetItemTranslator();
  const bool translate = translation == DbTranslate;
  if (translate && translator == nullptr)
    throw std::string("FimiDbFile::Write - Unable to translate without a translator");
  AtomicOutputFile file(path);
  if (!file.IsOpen()) throw std::string("FimiDbFile::Write - Could not open file for writing.");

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
    std::fwrite(line.data(), 1, line.size(), file.Stream());
  }
  if (!file.Commit())
    throw "FimiDbFile::Write - Error while writing file: " + file.ErrorText();
}
