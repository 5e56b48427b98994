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
#include "support/Memory.h"
#include "support/NumberParse.h"
#include "support/PrintableText.h"
#include "support/Verbosity.h"

namespace {

std::string ReadError(const std::string& message) { return "FimiDbFile::Read - " + message; }

std::string LineError(const char* message, uint64_t lineNumber) {
  return ReadError(std::string(message) + " on line " + std::to_string(lineNumber) + ".");
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The token at `p` as shown in an error line: cut short, control bytes escaped.
std::string ShownToken(const char* p, const char* end) {
  constexpr size_t kShown = 40;
  const char* tokenEnd = p;
  while (tokenEnd < end && !IsBlank(*tokenEnd)) ++tokenEnd;
  const size_t length = static_cast<size_t>(tokenEnd - p);
  return PrintableText(std::string_view(p, std::min(length, kShown))) +
         (length > kShown ? "..." : "");
}

// Names the token and says what the format takes, since words or commas are the usual cause.
std::string TokenError(std::string_view line, const char* token, uint64_t lineNumber) {
  const size_t column = static_cast<size_t>(token - line.data()) + 1;
  return ReadError("Invalid token on line " + std::to_string(lineNumber) + ", column " +
                   std::to_string(column) + ": '" + ShownToken(token, line.data() + line.size()) +
                   "'. Items are whole numbers from 0 to 4294967295, separated by blanks; for "
                   "words as items use the basket format (--input-format basket).");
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

// The line forms, told by the first line.
struct Layout {
  bool binSizes = false;
  bool transactionIds = false;
};

Layout LayoutOf(std::string_view firstLine) {
  Layout layout;
  layout.binSizes = firstLine.find('(') != std::string_view::npos;
  layout.transactionIds = !firstLine.empty() && firstLine[0] == '[';
  return layout;
}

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
    const char* token = p;
    if (!ReadBracketed(p, end, '[', ']', number_rules::kDigits64, value))
      throw TokenError(line, token, lineNumber);
    skipBlanks();
  }
  while (p < end) {
    const char* token = p;
    if (layout.binSizes && *p == '(') {
      if (!ReadBracketed(p, end, '(', ')', number_rules::kDigits32, value))
        throw TokenError(line, token, lineNumber);
      skipBlanks();
      if (p != end) throw TokenError(line, p, lineNumber);
      return static_cast<uint32_t>(value);
    }
    if (!ReadDigits(p, end, number_rules::kDigits32, value) || (p < end && !IsBlank(*p)))
      throw TokenError(line, token, lineNumber);
    items.push_back(static_cast<uint32_t>(value));
    skipBlanks();
  }
  if (layout.binSizes) throw LineError("Missing bin size", lineNumber);
  return 1;
}

// Room for every item (an item takes two bytes at least), reserved once; pages no item
// reaches are never touched. A gzip trailer can claim anything: at most half the free memory.
void ReserveForFile(const std::string& path, TransactionRows& raw) {
  const uint64_t items = ExpectedTextSize(path) / 2 + 1;
  raw.items.reserve(static_cast<size_t>(
      std::min<uint64_t>(items, GetAvailablePhysicalMemory() / 2 / sizeof(uint32_t))));
}

// One pass over the lines: a compressed file is decompressed once.
TransactionRows ReadRows(TextLineReader& reader, const std::string& path, bool& emptyRow) {
  TransactionRows raw;
  ReserveForFile(path, raw);
  std::string_view line;
  size_t rawBytes;
  TextLineReader::Status status = reader.Next(line, rawBytes);
  if (status == TextLineReader::End) {
    if (reader.Failed()) throw ReadError("Error while reading DB.");
    throw ReadError("Error while scanning DB (at first line).");
  }
  const Layout layout = LayoutOf(line);
  uint64_t lineNumber = 0;
  uint64_t binSizeSum = 0;
  const RowMemoryGuard memory;
  for (; status == TextLineReader::Line; status = reader.Next(line, rawBytes)) {
    const size_t before = raw.items.size();
    const uint32_t binSize = ParseLine(line, ++lineNumber, layout, raw.items);
    emptyRow = emptyRow || raw.items.size() == before;
    // The transaction count and the supports are 32-bit sums of the bin sizes.
    binSizeSum += binSize;
    if (binSizeSum > UINT32_MAX) throw LineError("Bin sizes add up beyond 32 bits", lineNumber);
    if (layout.binSizes) raw.binSizes.push_back(binSize);
    raw.rowStart.push_back(raw.items.size());
    if (memory.Exceeded(raw, lineNumber)) throw LineError(memory.Reason(raw), lineNumber);
  }
  if (reader.Failed()) throw ReadError("Error while reading DB.");
  raw.numTransactions = static_cast<uint32_t>(binSizeSum);
  return raw;
}

}  // namespace

Database* FimiDbFile::Read(const std::string& path) {
  if (verbosity >= 2) PrintFileLines(path);
  FileHandle file(OpenForReading(path));
  if (!file) throw ReadError("Could not read file.");
  TextLineReader reader(file.get(), TextLineReader::NoLimit);

  if (verbosity >= 2) ConsolePrintf(" * Status:\t\tScanning file, in progress...\r");
  bool emptyRow = false;
  TransactionRows raw = ReadRows(reader, path, emptyRow);
  file.reset();
  if (emptyRow && verbosity >= 1)
    ConsolePrintf(" ! Empty rows found in input file, please make sure this is correct.");
  if (verbosity >= 2) ConsolePrintf(" * Status:\t\tReading database, in progress...\r");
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
