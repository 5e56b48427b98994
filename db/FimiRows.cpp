#include "db/FimiRows.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "db/TextWindow.h"
#include "support/Memory.h"
#include "support/NumberParse.h"
#include "support/PrintableText.h"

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
bool ReadBracketed(const char*& p, const char* end, char open, char close, const NumberRule& rule,
                   uint64_t& value) {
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
                   UnsetVector<uint32_t>& items) {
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

// Bytes readable past the text held, so that a window of 64 bytes can be loaded at any of its
// bytes.
constexpr size_t kPadding = 64;

// A run of text from the file: whole lines, each ending in a line feed, or the file's last
// line when nothing follows it.
struct TextRun {
  const char* begin = nullptr;
  const char* end = nullptr;
  bool unterminated = false;
};

// The file's text a block at a time; a line cut by the block's end is carried over to the
// next, and a block grows to hold a line longer than itself.
class BlockSource {
 public:
  BlockSource(FILE* file, size_t blockBytes) : file(file), buffer(blockBytes + kPadding) {}

  // The next run; false at the end of the text. A run is valid until the next call.
  bool Next(TextRun& run) {
    begin = handedOut;
    for (;;) {
      // Held bytes before `searched` hold no line feed: only new ones are looked at.
      const size_t from = std::max(begin, searched);
      const void* feed = memrchr(buffer.data() + from, '\n', end - from);
      searched = end;
      if (feed != nullptr) {
        handedOut = static_cast<size_t>(static_cast<const char*>(feed) - buffer.data()) + 1;
        run = {buffer.data() + begin, buffer.data() + handedOut, false};
        return true;
      }
      if (atEof) {
        if (end == begin) return false;
        handedOut = end;
        run = {buffer.data() + begin, buffer.data() + end, true};
        return true;
      }
      Fill();
    }
  }

 private:
  void Fill() {
    if (begin > 0) {
      std::memmove(buffer.data(), buffer.data() + begin, end - begin);
      end -= begin;
      searched -= std::min(searched, begin);
      begin = handedOut = 0;
    }
    if (end + kPadding == buffer.size()) buffer.resize(2 * buffer.size() - kPadding);
    const size_t got = std::fread(buffer.data() + end, 1, buffer.size() - kPadding - end, file);
    end += got;
    atEof = got == 0;
  }

  FILE* file;
  std::vector<char> buffer;
  size_t begin = 0;      // first byte not handed out before this run
  size_t end = 0;        // end of the bytes held
  size_t searched = 0;   // end of the bytes looked at for a line feed
  size_t handedOut = 0;  // end of the last run handed out
  bool atEof = false;
};

// Reads the number at `p`, of eight digits or more, to `value`; false when it is not a 32-bit
// value.
bool ReadLongItem(const char* p, const char* end, uint32_t& value) {
  uint64_t wide;
  if (ScanNumber(p, end, number_rules::kDigits32, wide) != NumberFault::kNone) return false;
  value = static_cast<uint32_t>(wide);
  return true;
}

// Reads the numbers that start at the bits of `starts` in the window at `w`, whose digits are
// the bits of `digits`, to `next` on; eight bytes from every number on must be readable.
// Returns the end of the numbers read, or null at one that is not a 32-bit value. Inlined into
// the scan, which calls it about twice a row: the calls were a fifteenth of the read.
[[gnu::always_inline]] inline uint32_t* ReadItems(const char* w, uint64_t starts, uint64_t digits,
                                                  const char* end, uint32_t* next) {
  for (; starts != 0; starts &= starts - 1) {
    const int i = std::countr_zero(starts);
    const char* p = w + i;
    // Most numbers are short and end in the window: its bits tell their length.
    const int length = std::countr_one(digits >> i);
    if (length <= 4 && i + length < 64) [[likely]] {
      uint32_t bytes;
      std::memcpy(&bytes, p, sizeof bytes);
      *next++ = number_scan::ValueOfShortDigits(bytes, static_cast<uint32_t>(length));
      continue;
    }
    uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    // A number that goes on in the next window is measured here.
    const uint32_t leading = i + length < 64 ? static_cast<uint32_t>(length)
                                             : number_scan::LeadingDigits(chunk);
    if (leading < 8)
      *next = static_cast<uint32_t>(number_scan::ValueOfDigits(chunk, leading));
    else if (!ReadLongItem(p, end, *next))
      return nullptr;
    ++next;
  }
  return next;
}

// The rows of the lines taken, with their line numbers for errors.
class RowCollector {
 public:
  RowCollector(const Layout& layout, bool lineByLine, FimiRead& read)
      : layout(layout),
        scansPlainLines(std::endian::native == std::endian::little && !lineByLine &&
                        !layout.binSizes && !layout.transactionIds),
        rows(read.rows),
        values(read.values),
        emptyRow(read.emptyRow) {}

  void Take(const TextRun& run) {
    if (run.unterminated)
      TakeLine(std::string_view(run.begin, static_cast<size_t>(run.end - run.begin)));
    else if (scansPlainLines)
      ScanLines(run);
    else
      for (const char* p = run.begin; p < run.end;) p = TakeLineAt(p, run.end);
  }

  uint64_t BinSizeSum() const { return binSizeSum; }

 private:
  // Plain lines are scanned straight into the rows' items. Windows holding any other byte, or
  // a number the scan does not take, go to the line parser from the start of the line they
  // cut.
  void ScanLines(const TextRun& run) {
    for (const char* p = run.begin; p < run.end;) {
      // Room for every item left, unset: an item takes two bytes at least, a digit and a blank
      // or line feed.
      const size_t filled = rows.items.size();
      rows.items.resize(filled + static_cast<size_t>(run.end - p) / 2);
      uint32_t* out = rows.items.data() + filled;
      const char* parsedUpTo = nullptr;
      p = ScanWindows(p, run.end, out, parsedUpTo);
      rows.items.resize(static_cast<size_t>(out - rows.items.data()));
      if (parsedUpTo == nullptr) break;
      while (p < parsedUpTo) p = TakeLineAt(p, run.end);
    }
  }

  // Scans the lines from `lineStart` on, 64 bytes at a time, while the bytes are digits,
  // blanks and line ends and the numbers fit; returns the start of the line it stops in. That
  // line's items are taken back, and `parsedUpTo` is the end of the window it could not take
  // (null when the scan reached `end`).
  const char* ScanWindows(const char* lineStart, const char* end, uint32_t*& out,
                          const char*& parsedUpTo) {
    // Kept in registers: the loop below runs once per number.
    uint32_t* const first = rows.items.data();
    uint32_t* next = out;
    uint32_t* rowFirst = next;
    uint64_t digitBefore = 0;  // whether the byte before the window is a digit
    for (const char* w = lineStart; w < end; w += 64) {
      const size_t left = static_cast<size_t>(end - w);
      const uint64_t valid = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
      const TextWindow window = ClassifyWindow(w);
      const uint64_t digits = window.digits & valid;
      const uint64_t feeds = window.feeds & valid;
      const uint64_t returns = window.returns & valid;
      // A carriage return stands only before a line feed; the window's last byte is followed
      // by more text when it is one, since the text ends in a line feed.
      const bool clean = (valid & ~(digits | window.blanks | feeds | returns)) == 0 &&
                         ((returns << 1) & ~feeds) == 0 && ((returns >> 63) == 0 || w[64] == '\n');
      uint64_t starts = digits & ~((digits << 1) | digitBefore);
      bool fits = clean;
      // The numbers before each line feed end its row.
      for (uint64_t rest = feeds; fits && rest != 0; rest &= rest - 1) {
        const int i = std::countr_zero(rest);
        const uint64_t before = starts & ((uint64_t{1} << i) - 1);
        starts ^= before;
        uint32_t* const read = ReadItems(w, before, digits, end, next);
        fits = read != nullptr;
        if (!fits) continue;
        next = read;
        ++lineNumber;
        EndRow(1, rowFirst, next, static_cast<size_t>(next - first));
        lineStart = w + i + 1;
        rowFirst = next;
      }
      uint32_t* const read = fits ? ReadItems(w, starts, digits, end, next) : nullptr;
      if (read == nullptr) {
        out = rowFirst;
        parsedUpTo = w + std::min<size_t>(left, 64);
        return lineStart;
      }
      next = read;
      digitBefore = digits >> 63;
    }
    out = next;
    return end;
  }

  // Takes the line at `p`, which ends at a line feed before `end`; returns the next line's start.
  const char* TakeLineAt(const char* p, const char* end) {
    const char* feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    // As text mode reads it, a carriage return before the line feed is not part of the line.
    const size_t length = static_cast<size_t>(feed - p);
    TakeLine(std::string_view(p, length > 0 && feed[-1] == '\r' ? length - 1 : length));
    return feed + 1;
  }

  void TakeLine(std::string_view line) {
    const size_t rowBegin = rows.items.size();
    const uint32_t binSize = ParseLine(line, ++lineNumber, layout, rows.items);
    EndRow(binSize, rows.items.data() + rowBegin, rows.items.data() + rows.items.size(),
           rows.items.size());
  }

  // Ends the row of the current line, whose items are [first, last), the rows' items before
  // `itemEnd` read; the items are counted while at hand.
  void EndRow(uint32_t binSize, const uint32_t* first, const uint32_t* last, size_t itemEnd) {
    emptyRow = emptyRow || first == last;
    values.AddRow(first, last, rows.NumRows(), binSize);
    // The transaction count and the supports are 32-bit sums of the bin sizes.
    binSizeSum += binSize;
    if (binSizeSum > UINT32_MAX) throw LineError("Bin sizes add up beyond 32 bits", lineNumber);
    if (layout.binSizes) rows.binSizes.push_back(binSize);
    rows.rowStart.push_back(itemEnd);
    if (memory.Exceeded(rows, lineNumber)) throw LineError(memory.Reason(rows), lineNumber);
  }

  const Layout layout;
  const bool scansPlainLines;
  TransactionRows& rows;
  ValueTally& values;
  bool& emptyRow;
  uint64_t lineNumber = 0;
  uint64_t binSizeSum = 0;
  const RowMemoryGuard memory;
};

std::string_view FirstLine(const TextRun& run) {
  std::string_view text(run.begin, static_cast<size_t>(run.end - run.begin));
  if (run.unterminated) return text;
  text = text.substr(0, text.find('\n'));
  return !text.empty() && text.back() == '\r' ? text.substr(0, text.size() - 1) : text;
}

// Room for every item (an item takes two bytes at least), reserved once; pages no item
// reaches are never touched. A gzip trailer can claim anything: at most half the free memory.
void ReserveItems(uint64_t expectedBytes, TransactionRows& rows) {
  const uint64_t items = expectedBytes / 2 + 1;
  rows.items.reserve(static_cast<size_t>(
      std::min<uint64_t>(items, GetAvailablePhysicalMemory() / 2 / sizeof(uint32_t))));
}

// Room for the row starts of the whole text, told from the rows of its first `bytesRead`
// bytes, so that the row starts are not copied at every doubling: a first touch of memory is
// much of the read's cost. A later part of longer rows leaves reserved room untouched.
void ReserveRowStarts(uint64_t expectedBytes, uint64_t bytesRead, TransactionRows& rows) {
  if (expectedBytes <= bytesRead || bytesRead == 0) return;
  const double rowsPerByte = static_cast<double>(rows.NumRows()) / static_cast<double>(bytesRead);
  const uint64_t more =
      static_cast<uint64_t>(rowsPerByte * 1.05 * (expectedBytes - bytesRead)) + 16;
  rows.rowStart.reserve(rows.rowStart.size() +
                        static_cast<size_t>(std::min<uint64_t>(
                            more, GetAvailablePhysicalMemory() / 4 / sizeof(size_t))));
}

}  // namespace

FimiRead ReadFimiRows(FILE* file, const FimiRowsOptions& options) {
  FimiRead read;
  TransactionRows& rows = read.rows;
  ReserveItems(options.expectedBytes, rows);
  BlockSource source(file, options.blockBytes);
  TextRun run;
  if (!source.Next(run)) {
    if (std::ferror(file) != 0) throw ReadError("Error while reading DB.");
    throw ReadError("Error while scanning DB (at first line).");
  }
  const Layout layout = LayoutOf(FirstLine(run));
  // A table of values as large as a sixteenth of the text at most: larger values are counted
  // when the database is made.
  read.values = ValueTally(0, std::max<uint64_t>(uint64_t{1} << 20, options.expectedBytes / 16),
                           layout.binSizes);
  RowCollector collector(layout, options.lineByLine, read);
  collector.Take(run);
  ReserveRowStarts(options.expectedBytes, static_cast<uint64_t>(run.end - run.begin), rows);
  while (source.Next(run)) collector.Take(run);
  if (std::ferror(file) != 0) throw ReadError("Error while reading DB.");
  rows.numTransactions = static_cast<uint32_t>(collector.BinSizeSum());
  return read;
}
