/*
 * Reads item sets from text lines and turns each into an ItemSet. Open and Read hand the work to a
 * fresh reader, whose OpenCollection reads the header, sizes the item buffer, loads the item sets
 * if asked and then passes the metadata to the collection. That order matters: headerFormat
 * decides how ReadNextItemSet splits a line, and the buffer must exist before a line is parsed.
 * Figures that a file without the 1.1 header lacks are found by going through its item sets.
 */
#include "isc/FimiIscFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "db/Database.h"
#include "isc/HeaderNumbers.h"
#include "isc/ItemSetCollection.h"
#include "isc/LineCursor.h"
#include "itemstructs/ItemSet.h"
#include "support/ConsoleReporter.h"
#include "support/Verbosity.h"

namespace {

std::string Error(const char* operation, const char* message) {
  return std::string("FimiIscFile::") + operation + " - " + message;
}

const char* const kCannotWrite = "You can't write FIMI ItemSetCollections.";
// The item buffer without a database to size it.
constexpr uint32_t DefaultItemCapacity = 65535;

// Accepts both kinds of slash, so a path written on another platform works too: "data\set/iris"
// gives "iris".
std::string AfterLastSeparator(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

uint32_t FimiIscFile::DatabaseAlphabetSize() const {
  return database != nullptr ? database->GetAlphabetSize() : 0;
}

void FimiIscFile::ReadFileHeader() {
  if (!IsOpen()) throw Error("ReadFileHeader", "File not opened.");
  if (!ReadBufferedLine("FimiIscFile::ReadFileHeader"))
    throw Error("ReadFileHeader", "Could not read fimi itemset collection file.");
  // headerFormat becomes 2 for the 1.1 header, 1 for the 1.0 header and 0 for none. With 1 and 2
  // an item set line starts with its length and a colon.
  if (strcmp(buffer.get(), "qel-pc-fis-1.1\n") == 0) {
    headerFormat = 2;
    char text[100] = "";
    // A header cut short leaves the remaining fields at their defaults.
    auto nextLine = [this]() {
      if (!ReadBufferedLine("FimiIscFile::ReadFileHeader"))
        throw Error("ReadFileHeader", "Could not read fimi itemset collection file.");
    };
    // A missing line throws; a line that is there but does not match leaves its field at the
    // default.
    nextLine();
    if (sscanf(buffer.get(), "dbFilename: %99s\n", text) == 1) {
      std::string name = text;
      // "data/iris.db" becomes "data/iris" and then "iris".
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos) name = name.substr(0, dot);
      dbName = AfterLastSeparator(name);
    }
    nextLine();
    char pattern[10] = "";
    if (sscanf(buffer.get(), "patternType: %9s\n", pattern) == 1) patternType = pattern;
    nextLine();
    if (strncmp(buffer.get(), "unfinished", 10) == 0)
      throw Error("ReadFileHeader", "Cannot read unfinished Fimi ItemSetCollection File");
    // Has to run before the next nextLine, which overwrites the line in buffer.
    auto checkNumbers = [this]() {
      if (!HeaderNumbersFit(buffer.get(), kFimiHeaderNumbers))
        throw Error("ReadFileHeader", "Header number out of range.");
    };
    sscanf(buffer.get(), "numFound: %" SCNu64, &numFound);
    checkNumbers();
    nextLine();
    sscanf(buffer.get(), "maxSetLength: %u", &maxSetLength);
    checkNumbers();
    nextLine();
    sscanf(buffer.get(), "alphabetLength: %u", &alphabetLength);
    checkNumbers();
    nextLine();
    int sepRowsNumber = 0;
    sscanf(buffer.get(), "hasSepNumRows: %d", &sepRowsNumber);
    sepRows = sepRowsNumber == 1;
  } else {
    if (strcmp(buffer.get(), "qel-pc-fis-1.0\n") == 0) {
      headerFormat = 1;
      if (!ReadBufferedLine("FimiIscFile::ReadFileHeader"))
        throw Error("ReadFileHeader", "Could not read fimi itemset collection file.");
      int sepRowsNumber = 0;
      sscanf(buffer.get(), "%d", &sepRowsNumber);
      sepRows = sepRowsNumber == 1;
    } else {
      headerFormat = 0;
      sepRows = false;
      // Without a header the line just read is already an item set, so reading starts over.
      rewind(file);
    }
    numFound = 0;
    maxSetLength = Unset;
    // The item sets start here; once they are counted, the position returns to this point for
    // ReadNextItemSet.
    const long start = ftell(file);
    // Counting stops at the end of the file or at an empty line.
    while (ReadItemSetLine("FimiIscFile::ReadFileHeader") == ItemSetLine::kRead) ++numFound;
    clearerr(file);
    fseek(file, start, SEEK_SET);
  }
  if (!sepRows && database != nullptr && database->HasBinSizes())
    throw Error("ReadFileHeader",
                "IscFile does not have binsizes, but the database does. That's odd.");
  if (verbosity >= 2) {
    std::string shown = filename;
    const size_t slash = shown.find_last_of("/\\");
    if (slash != std::string::npos)
      shown = shown.substr(slash + 1);
    else if (shown.size() > 55)
      shown = shown.substr(shown.size() - 55);
    ConsolePrintf(" * File:\t\t%s\n", shown.c_str());
    ConsolePrintf(" * Type:\t\tFIMI\n * Has # rows:\t\t%s\n * # ItemSets:\t\t%" PRIu64 "\n",
                  sepRows ? "yes" : "no", numFound);
  }
}

ItemSet* FimiIscFile::ReadNextItemSet() {
  const ItemSetLine line = ReadItemSetLine("FimiIscFile::ReadNextItemSet");
  if (line == ItemSetLine::kEnd) throw Error("ReadNextItemSet", "Error reading from file");
  if (line == ItemSetLine::kEmpty)
    throw Error("ReadNextItemSet", "Empty line in file, that's rather odd, dude.");

  uint32_t n = 0;
  const char* start = buffer.get();
  // With a header, "3: 1 5 9 (12)" states n = 3 and the items start two characters after the
  // colon. Testing colon[1] keeps that start within the string.
  if (headerFormat != 0) {
    LineCursor counter(buffer.get());
    const char* colon = strchr(buffer.get(), ':');
    if (!counter.ReadUint32(n) || colon == nullptr || colon[1] == '\0')
      throw Error("ReadNextItemSet", counter.Problem());
    start = colon + 2;
  } else {
    // Without a header the length is the number of blanks before the parenthesis: "1 5 9 (12)" has
    // three.
    const char* paren = strchr(buffer.get(), '(');
    if (paren == nullptr) throw Error("ReadNextItemSet", "Item set line cut short.");
    for (const char* p = buffer.get(); p < paren; ++p) n += *p == ' ';
  }
  // n comes from the line itself, so both limits are tested before the loop below writes n items
  // into the buffer.
  if (maxSetLength != Unset && n > maxSetLength)
    throw Error("ReadNextItemSet",
                "Item set has more items than the maximum set length of the header.");
  if (n > itemsCapacity)
    throw Error("ReadNextItemSet", "Item set has more items than the item buffer holds.");
  uint32_t support = 0, occurrences = 0;
  LineCursor cursor(start);
  bool complete = true;
  for (uint32_t i = 0; complete && i < n; ++i)
    complete = cursor.ReadUint32(items[i]) && cursor.SkipPast(' ');
  if (complete && n != 0) {
    complete = cursor.SkipPast('(') && cursor.ReadUint32(support);
    // "(12,10)" gives support 12 and occurrences 10 when sepRows is set; otherwise the one number
    // serves as both.
    occurrences = support;
    if (complete && sepRows) complete = cursor.SkipPast(',') && cursor.ReadUint32(occurrences);
  }
  if (!complete) throw Error("ReadNextItemSet", cursor.Problem());
  return ItemSet::Create(dataType, items.get(), n, DatabaseAlphabetSize(), 0, support, occurrences,
                         nullptr);
}

void FimiIscFile::AttachScanned(ItemSetCollection* collection) {
  // Reads each item set just to learn the longest, then returns to where it began. The item buffer
  // must be allocated by now, and ReadNextItemSet skips its maximum length test while maxSetLength
  // is Unset.
  if (maxSetLength == Unset) {
    const long position = ftell(file);
    uint32_t longest = 0;
    for (uint64_t i = 0; i < numFound; ++i) {
      std::unique_ptr<ItemSet> itemSet(ReadNextItemSet());
      if (itemSet->GetLength() > longest) longest = itemSet->GetLength();
    }
    clearerr(file);
    fseek(file, position, SEEK_SET);
    maxSetLength = longest;
  }
  collection->SetNumPatterns(numFound);
  collection->SetMaxSetLength(maxSetLength);
  collection->SetAlphabetLength(alphabetLength);
  collection->SetHasSepNumRows(sepRows);
  collection->SetDataType(dataType);
  collection->SetPatternType(patternType);
  collection->SetDatabaseName(dbName);
}

// Needs ReadFileHeader to have run. LineItemCapacity caps the length, so a huge claimed maximum
// does not become a huge buffer.
void FimiIscFile::AllocateItemsForHeader() {
  const uint32_t longest = maxSetLength != Unset ? maxSetLength
                           : database != nullptr  ? database->GetAlphabetSize()
                                                  : DefaultItemCapacity;
  AllocateItems(LineItemCapacity(longest));
}

// This object does not open the file itself; the returned collection owns the reader that did.
// Read works the same way but loads the item sets at once.
ItemSetCollection* FimiIscFile::Open(const std::string& name) {
  if (IsOpen()) throw Error("Open", "FimiIscFile already opened a file...");
  return OpenInNewObject(name, false);
}

ItemSetCollection* FimiIscFile::Read(const std::string& name) {
  if (IsOpen()) throw Error("Read", "File already open.");
  return OpenInNewObject(name, true);
}

std::unique_ptr<ItemSetCollection> FimiIscFile::OpenCollection(const std::string& name,
                                                               bool loadAll) {
  OpenFile(name, FileReadText);
  ReadFileHeader();
  auto collection = std::make_unique<ItemSetCollection>(database, dataType);
  AllocateItemsForHeader();
  if (loadAll) {
    ItemSet** itemSets = ReadItemSets(numFound, "FimiIscFile");
    collection->SetLoadedItemSets(itemSets, static_cast<uint32_t>(numFound));
    // Loading has moved the file position past the item sets, so the scan in AttachScanned could
    // not start from here; the length is computed from the loaded sets instead.
    if (headerFormat != 2) maxSetLength = collection->CalcMaxSetLength();
  }
  AttachScanned(collection.get());
  return collection;
}

bool FimiIscFile::WriteLoadedItemSetCollection(ItemSetCollection*, const std::string&) {
  throw Error("WriteLoadedItemSetCollection", kCannotWrite);
}

void FimiIscFile::WriteLoadedItemSets(ItemSetCollection*) {
  throw Error("WriteLoadedItemSets", kCannotWrite);
}

// A merge with outType Fimi ends here, when MergeFinal asks for the header.
void FimiIscFile::WriteHeader(ItemSetCollection*, uint64_t) {
  throw Error("WriteHeader", kCannotWrite);
}

void FimiIscFile::WriteItemSet(const ItemSet*) { throw Error("WriteItemSet", kCannotWrite); }
