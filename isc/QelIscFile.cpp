/*
 * Converts item sets to and from lines of text, one set after another in file order. For reading,
 * OpenCollection parses the header and sizes the item array, after which ReadNextItemSet turns
 * each line into an ItemSet. For writing, WriteHeader must come before WriteItemSet, because it
 * stores the maximum length and the support layout that the lines depend on. Both directions share
 * header and items, so an object handles one file at a time. Failures are thrown as std::string.
 */
#include "isc/QelIscFile.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "db/Database.h"
#include "isc/HeaderNumbers.h"
#include "isc/ItemSetCollection.h"
#include "isc/LineCursor.h"
#include "itemstructs/ItemSet.h"

namespace {

std::string Error(const char* operation, const char* message) {
  return std::string("QelIscFile::") + operation + " - " + message;
}

// The longest number, -2147483648, takes 11 characters; with a suffix of two and the terminating
// zero that makes 14 of the 16 bytes.
void AppendNumber(std::string& line, uint32_t value, const char* after) {
  char digits[16];
  snprintf(digits, sizeof(digits), "%d%s", static_cast<int32_t>(value), after);
  line += digits;
}

}  // namespace

Pattern* QelIscFile::ReadPattern(uint64_t) { throw Error("ReadPattern", "Not implemented."); }

void QelIscFile::ReadPatterns(Pattern**, uint32_t, uint64_t, uint64_t) {
  throw Error("ReadPatterns", "Not implemented.");
}

void QelIscFile::ReadPatterns(PatternCollection*, uint64_t, uint64_t) {
  throw Error("ReadPatterns", "Not implemented.");
}

void QelIscFile::ReadFileHeader() {
  if (!ReadBufferedLine("QelIscFile::ReadFileHeader"))
    throw Error("ReadFileHeader", "Unexpected end of file.");
  int major = 0, minor = 0;
  if (sscanf(buffer.get(), "qel-pc-fis-%d.%d\n", &major, &minor) < 2)
    throw Error("ReadFileHeader", "Can only read lomfis files.");
  if (major != 1 || minor != 3)
    throw Error("ReadFileHeader", "Can only read lomfis version 1.2 and 1.3 files.");
  // ReadNextItemSet parses items only for format 1 or 2; with the initial 0 every set would come
  // out empty.
  itemFormat = 2;
  if (!ReadBufferedLine("QelIscFile::ReadFileHeader"))
    throw Error("ReadFileHeader", "Unexpected end of file.");
  uint64_t sets = 0;
  uint32_t longest = 0, alphabet = 0;
  int sepRowsNumber = 0;
  // sscanf stops at the first field that does not match, so that field and those after it keep
  // these defaults; only the first three are required. The widths 9 and 99 leave one byte for the
  // terminating zero.
  char order[10] = "", pattern[10] = "huh", name[100] = "unknown";
  const int found = sscanf(buffer.get(),
                           "mi: numSets=%" SCNu64
                           " maxLen=%u abLen=%u sepRows=%d iscOrder=%9s patType=%9s "
                           "dbName=%99s\n",
                           &sets, &longest, &alphabet, &sepRowsNumber, order, pattern, name);
  if (found < 3) throw Error("ReadFileHeader", "Version 1.3 incorrect header.");
  // All ones is what an out-of-range number scans as, and to a collection it means unknown.
  if (longest == ItemSetCollection::Unset)
    throw Error("ReadFileHeader", "Maximum set length out of range.");
  // sscanf does not report a number too large for its variable, so the text itself is checked
  // again.
  if (!HeaderNumbersFit(buffer.get(), kMetadataNumbers))
    throw Error("ReadFileHeader", "Header number out of range.");
  header.numSets = sets;
  header.maxLen = longest;
  header.abLen = alphabet;
  header.sepRows = sepRowsNumber == 1;
  header.iscOrder = IscOrderTypeFromCode(order);
  header.patType = pattern;
  header.dbName = name;
  if (database != nullptr && database->HasBinSizes() && !header.sepRows)
    throw Error("ReadFileHeader", "Reading a non-binned ISC for a binned-Database, that's odd.");
  // Bitmap-array sets take one bit per alphabet item from the header: a corrupt length would
  // make every set, and the sets' shared scratch space, gigabytes large. A database bounds it;
  // without one, so does the bitmap of a binary collection record.
  if (dataType == ItemSetTypeBAI32) {
    if (database != nullptr && header.abLen > database->GetAlphabetSize())
      throw Error("ReadFileHeader", "Alphabet length exceeds the alphabet of the database.");
    if (header.abLen > 8u * BufferSize)
      throw Error("ReadFileHeader", "Alphabet length too large for bitmap-array item sets.");
  }
}

ItemSetCollection* QelIscFile::Open(const std::string& name) {
  if (IsOpen()) throw Error("Open", "LomIscFile already opened a file...");
  return OpenInNewObject(name, false);
}

ItemSetCollection* QelIscFile::Read(const std::string& name) { return OpenInNewObject(name, true); }

std::unique_ptr<ItemSetCollection> QelIscFile::OpenCollection(const std::string& name,
                                                              bool loadAll) {
  OpenFile(name, FileReadText);
  ReadFileHeader();
  // Needs the header just read: maxLen decides how many items a line may bring.
  AllocateItems(LineItemCapacity(header.maxLen));
  return CollectionOf(header, loadAll, "QelIscFile");
}

ItemSet* QelIscFile::ReadNextItemSet() {
  const ItemSetLine line = ReadItemSetLine("QelIscFile::ReadNextItemSet");
  if (line == ItemSetLine::kEnd) throw Error("ReadNextItemSet", "Unexpected end of file.");
  if (line == ItemSetLine::kEmpty)
    throw Error("ReadNextItemSet", "Empty line in file, that's rather odd, dude.");

  uint32_t n = 0, support = 0, occurrences = 0;
  if (itemFormat == 1 || itemFormat == 2) {
    // With sepRows, "3: 1 5 9 (12,20)" gives n = 3, skips ": ", reads each item and the blank
    // after it, skips "(", then reads support 12 and, past the comma, 20 occurrences.
    LineCursor cursor(buffer.get());
    if (!cursor.ReadUint32(n)) throw Error("ReadNextItemSet", cursor.Problem());
    if (n > header.maxLen)
      throw Error("ReadNextItemSet",
                  "Item set has more items than the maximum set length of the header.");
    // For n = 0 the rest of the line is not read, so support and occurrences stay 0.
    if (n != 0) {
      // The capacity test keeps the loop inside items; after the first failure no further field is
      // read.
      bool complete = n <= itemsCapacity && cursor.Skip(2);
      for (uint32_t i = 0; complete && i < n; ++i)
        complete = cursor.ReadUint32(items[i]) && cursor.Skip(1);
      complete = complete && cursor.Skip(1) && cursor.ReadUint32(support);
      occurrences = support;
      if (complete && header.sepRows) complete = cursor.Skip(1) && cursor.ReadUint32(occurrences);
      if (!complete) throw Error("ReadNextItemSet", cursor.Problem());
    }
  }
  return ItemSet::Create(dataType, items.get(), n, header.abLen, 0, support, occurrences, nullptr);
}

void QelIscFile::WriteHeader(ItemSetCollection* collection, uint64_t sets) {
  if (!IsOpen()) throw Error("WriteHeader", "No file handle open");
  if (ferror(file)) throw Error("WriteHeader", "Error writing LomIscFile header");
  // ReadNextItemSet refuses a set longer than the stated maximum, so the header cannot do without
  // one.
  if (!collection->HasMaxSetLength())
    throw Error("WriteHeader", "No maximum set length available");
  header.maxLen = collection->CurrentMaxSetLength();
  header.sepRows = collection->HasSepNumRows();
  const std::string order = IscOrderTypeToCode(collection->GetIscOrder());
  const std::string pattern = collection->GetPatternType();
  const std::string name = collection->GetDatabaseName();
  AllocateItems(LineItemCapacity(header.maxLen));
  fprintf(file, "qel-pc-fis-1.3\n");
  // ReadFileHeader scans the last three fields with %9s, %9s and %99s, so an order code or pattern
  // type of up to 9 characters and a name of up to 99, all without blanks, are read back whole.
  fprintf(file,
          "mi: numSets=%" PRIu64
          " maxLen=%d abLen=%d sepRows=%d iscOrder=%s patType=%s dbName=%s\n",
          sets, static_cast<int32_t>(header.maxLen),
          static_cast<int32_t>(collection->GetAlphabetLength()), header.sepRows ? 1 : 0,
          order.c_str(), pattern.c_str(), name.c_str());
}

void QelIscFile::WriteItemSet(const ItemSet* itemSet) {
  if (!IsOpen()) throw Error("WriteItemSet", "No file handle open");
  // Results of fprintf and fwrite are not tested one by one: an error stays set on the stream and
  // is found here before the next set, or by CloseFile after the last.
  if (ferror(file)) throw Error("WriteItemSet", "Error writing ItemSets");
  const uint32_t n = itemSet->GetLength();
  // The reader sizes its item array by the header's maximum length: a longer set is unreadable.
  if (n > itemsCapacity || n > header.maxLen)
    throw Error("WriteItemSet", "Item set has more items than the maximum set length.");
  itemSet->GetValuesIn(items.get());
  // The line is built in memory first, so a set that proves too long is refused before any of it
  // reaches the file. Each item brings its own trailing blank, also before the "(", which is why
  // the reader skips two characters there.
  std::string line;
  line.reserve(16 + 12 * static_cast<size_t>(n));
  AppendNumber(line, n, ": ");
  for (uint32_t i = 0; i < n; ++i) AppendNumber(line, items[i], " ");
  line += "(";
  if (header.sepRows) {
    AppendNumber(line, itemSet->GetSupport(), ",");
    AppendNumber(line, itemSet->GetNumOccurrences(), ")\n");
  } else {
    AppendNumber(line, itemSet->GetSupport(), ")\n");
  }
  if (line.size() >= BufferSize)
    throw Error("WriteItemSet", "Item set line longer than the line buffer.");
  fwrite(line.data(), 1, line.size(), file);
}

// The header count is the number of loaded sets, not the collection's total. Failures throw, so
// the only value returned is true.
bool QelIscFile::WriteLoadedItemSetCollection(ItemSetCollection* collection,
                                              const std::string& name) {
  OpenFile(name, FileWriteText);
  const uint32_t n = collection->GetNumLoadedPatterns();
  WriteHeader(collection, n);
  for (uint32_t i = 0; i < n; ++i) WriteItemSet(collection->GetLoadedItemSetAt(i));
  CloseFile();
  return true;
}

// Adds sets to a file that is already open: the caller writes the header first, with the count
// over all such calls, and closes the file afterwards.
void QelIscFile::WriteLoadedItemSets(ItemSetCollection* collection) {
  if (!IsOpen()) throw Error("WriteLoadedItemSets", "No file handle open");
  if (ferror(file)) throw Error("WriteLoadedItemSets", "Error writing ItemSets");
  const uint32_t n = collection->GetNumLoadedPatterns();
  for (uint32_t i = 0; i < n; ++i) WriteItemSet(collection->GetLoadedItemSetAt(i));
}
