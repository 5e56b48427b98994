/*
 * Reads and writes item set collections as text header lines followed by binary records. Reading
 * runs OpenFile, ReadFileHeader, then ReadNextItemSet for each record; writing runs OpenFile,
 * WriteHeader, then WriteItemSet. The header step has to come first in both directions, because it
 * fixes the state the record methods share: the data type, the bitmap size, whether occurrences
 * are stored, and the room for item values. Failures are thrown as strings that name the method.
 */
#include "isc/BinaryQelIscFile.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "db/Database.h"
#include "isc/HeaderNumbers.h"
#include "isc/ItemSetCollection.h"
#include "itemstructs/BAI32ItemSet.h"
#include "itemstructs/BMItemSet.h"
#include "itemstructs/ItemSet.h"

// Records are the item sets' storage words as they lie in memory.
static_assert(std::endian::native == std::endian::little,
              "binary item set collection files are little-endian");

namespace {

std::string Error(const char* operation, const std::string& message) {
  return std::string("BinaryQelIscFile::") + operation + " - " + message;
}

constexpr uint32_t MaxUint16Items = 0xFFFF;
// Where a uint16 record's item values are read to, past its fixed part.
constexpr uint32_t Uint16ItemsOffset = 16;

// Copies the bytes out, so the offset need not be aligned for a uint32_t.
uint32_t WordAt(const char* bytes, uint32_t offset) {
  uint32_t word;
  memcpy(&word, bytes + offset, sizeof(word));
  return word;
}

uint32_t CountBits(const uint32_t* words, uint32_t count) {
  uint32_t bits = 0;
  for (uint32_t i = 0; i < count; ++i) bits += static_cast<uint32_t>(std::popcount(words[i]));
  return bits;
}

}  // namespace

// The methods here pass the text modes and rely on this mapping; a text stream could translate
// newline bytes inside records on some platforms.
void BinaryQelIscFile::OpenFile(const std::string& name, FileOpenType mode) {
  if (mode == FileReadText) mode = FileReadBinary;
  if (mode == FileWriteText) mode = FileWriteBinary;
  OpenFileAs("BinaryQelIscFile", name, mode);
}

// The cap keeps a huge maximum length in a header from causing a huge allocation: 4000000000 still
// reserves only 65535 items, all that a uint16 count can announce.
void BinaryQelIscFile::AllocateRecordItems(uint32_t maxLength) {
  AllocateItems(maxLength < MaxUint16Items ? maxLength : MaxUint16Items);
}

void BinaryQelIscFile::SetBitmapSize(ItemSetType type, uint32_t alphabetLength) {
  // Other types get the four words of a 128-bit bitmap; uint16 records make no use of the size.
  bitmapWords = type == ItemSetTypeBAI32 ? BAI32ItemSet::NumWordsFor(alphabetLength) : 4;
  bitmapBytes = 4 * bitmapWords;
}

// Parses both header lines, then derives the record layout from them. The type must be settled
// before recordSize, and the BAI32 size also needs the alphabet length.
void BinaryQelIscFile::ReadFileHeader() {
  if (!ReadBufferedLine("BinaryQelIscFile::ReadFileHeader"))
    throw Error("ReadFileHeader", "Unexpected end of file.");
  int major = 0, minor = 0;
  if (sscanf(buffer.get(), "binlomfis-%d.%d\n", &major, &minor) < 2)
    throw Error("ReadFileHeader", "Can only read binlomfis files.");
  if (major != 1 || (minor != 1 && minor != 2))
    throw Error("ReadFileHeader", "Can only read binlomfis version 1.1 and 1.2 files.");
  version = minor;
  if (!ReadBufferedLine("BinaryQelIscFile::ReadFileHeader"))
    throw Error("ReadFileHeader", "Unexpected end of file.");

  uint64_t sets = 0;
  uint32_t minSup = 0, longest = 0, alphabet = 0;
  int sepRowsNumber = 0;
  // The defaults remain for fields the line does not reach, and each scan width leaves one byte
  // for the terminating zero.
  char order[10] = "", pattern[10] = "huh", name[100] = "unknown", type[10] = "";
  int found;
  // The minimum support is optional and unused; it only shifts the other fields.
  if (strstr(buffer.get(), " minSup=") != nullptr) {
    found = sscanf(buffer.get(),
                   "mi: numSets=%" SCNu64
                   " minSup=%u maxLen=%u abLen=%u sepRows=%d iscOrder=%9s patType=%9s "
                   "dbName=%99s dType=%9s",
                   &sets, &minSup, &longest, &alphabet, &sepRowsNumber, order, pattern, name,
                   type);
    // Takes minSup out of the count so that the test for three fields means the same in both
    // forms: numSets, maxLen and abLen are required. A line that stops after abLen scans as 4 here
    // and becomes 3.
    if (found >= 2) --found;
  } else {
    found = sscanf(buffer.get(),
                   "mi: numSets=%" SCNu64
                   " maxLen=%u abLen=%u sepRows=%d iscOrder=%9s patType=%9s dbName=%99s "
                   "dType=%9s",
                   &sets, &longest, &alphabet, &sepRowsNumber, order, pattern, name, type);
  }
  if (found < 3) throw Error("ReadFileHeader", "Incorrect header.");
  // All ones is what an out-of-range number scans as, and to a collection it means unknown.
  if (longest == ItemSetCollection::Unset)
    throw Error("ReadFileHeader", "Maximum set length out of range.");
  if (!HeaderNumbersFit(buffer.get(), kMetadataNumbers))
    throw Error("ReadFileHeader", "Header number out of range.");
  header.numSets = sets;
  header.maxLen = longest;
  header.abLen = alphabet;

  // Version 1.1 headers are not asked for a type, so it comes from the database or, without one,
  // from the preferred type.
  if (version == 1)
    fileDataType = database != nullptr ? database->GetItemSetType() : dataType;
  else
    fileDataType = StringToItemSetType(type);
  header.sepRows = sepRowsNumber == 1;
  header.iscOrder = IscOrderTypeFromCode(order);
  header.patType = pattern;
  header.dbName = name;
  SetBitmapSize(ItemSetTypeBM128, 0);
  if (dataType != fileDataType)
    throw Error("ReadFileHeader",
                "Preferred data type does not equal the data type of the file. Things are bound "
                "to go sour, and we don't like sour. Sweeten it!");
  // Support takes four bytes, and separately stored occurrences take four more.
  const uint32_t countBytes = header.sepRows ? 8 : 4;
  switch (fileDataType) {
    case ItemSetTypeBM128:
      // With occurrences this is 16 + 8 = 24 bytes, without them 20.
      recordSize = bitmapBytes + countBytes;
      break;
    case ItemSetTypeUint16:
      // Covers only the item count and the support fields, 6 or 10 bytes; the values follow in a
      // second read, once their number is known.
      recordSize = 2 + countBytes;
      break;
    case ItemSetTypeBAI32:
      // The database's alphabet takes precedence over the header's. ReadNextBAI32ItemSet makes the
      // same choice, and the two must agree for the bitmap to fit the set. An alphabet of 100
      // items needs at least 4 words.
      SetBitmapSize(ItemSetTypeBAI32, database != nullptr ? database->GetAlphabetSize() : header.abLen);
      // A whole record is read into the buffer in one go, so an alphabet too large for it is
      // refused here, before any record is read.
      if (bitmapBytes > BufferSize - countBytes)
        throw Error("ReadFileHeader", "Records do not fit the record buffer.");
      recordSize = bitmapBytes + countBytes;
      break;
    default:
      throw Error("ReadFileHeader",
                  "Cannot read records of item set type " + ItemSetTypeToString(fileDataType) + ".");
  }
  // A binned database needs occurrences apart from support, which records without sepRows cannot
  // supply.
  if (database != nullptr && database->HasBinSizes() && !header.sepRows)
    throw Error("ReadFileHeader", "Reading a non-binned ISC for a binned-Database, that's odd.");
}

// Opens without loading all the item sets, whereas Read asks for all of them at once.
ItemSetCollection* BinaryQelIscFile::Open(const std::string& name) {
  if (IsOpen()) throw Error("Open", "BinaryLomIscFile already opened a file...");
  return OpenInNewObject(name, false);
}

ItemSetCollection* BinaryQelIscFile::Read(const std::string& name) {
  return OpenInNewObject(name, true);
}

// The header has to be read before the item array is allocated, since its maximum length sets the
// size.
std::unique_ptr<ItemSetCollection> BinaryQelIscFile::OpenCollection(const std::string& name,
                                                                    bool loadAll) {
  OpenFile(name, FileReadText);
  ReadFileHeader();
  AllocateRecordItems(header.maxLen);
  return CollectionOf(header, loadAll, "BinaryQelIscFile");
}

// Any short read throws, the end of the file included, so callers must know from the header how
// many records to ask for.
void BinaryQelIscFile::ReadBuf(char* destination, uint32_t byteCount) {
  if (!IsOpen()) throw Error("ReadBuf", "File not opened.");
  if (fread(destination, 1, byteCount, file) != byteCount)
    throw Error("ReadBuf", "Record cut short.");
}

ItemSet* BinaryQelIscFile::ReadNextItemSet() {
  switch (fileDataType) {
    case ItemSetTypeBM128:
      return ReadNextBM128ItemSet();
    case ItemSetTypeUint16:
      return ReadNextUint16ItemSet();
    case ItemSetTypeBAI32:
      return ReadNextBAI32ItemSet();
    default:
      throw Error("ReadNextItemSet", "Cannot read records of item set type " +
                                         ItemSetTypeToString(fileDataType) + ".");
  }
}

// For uint16 records this also guards the item array: the count is at most 65535 by its type and
// at most maxLen by this check, so it fits what AllocateRecordItems asked for.
void BinaryQelIscFile::CheckLength(uint32_t length, const char* operation) const {
  if (length > header.maxLen)
    throw Error(operation, "Item set has more items than the maximum set length of the header.");
}

// `offset` is where the support starts, just past the bitmap or item count. Without separate
// occurrences, the support stands in for them.
uint32_t BinaryQelIscFile::SupportAndOccurrences(uint32_t offset, uint32_t& occurrences) const {
  const uint32_t support = WordAt(buffer.get(), offset);
  occurrences = header.sepRows ? WordAt(buffer.get(), offset + 4) : support;
  return support;
}

ItemSet* BinaryQelIscFile::ReadNextBM128ItemSet() {
  ReadBuf(buffer.get(), recordSize);
  uint32_t occurrences;
  const uint32_t support = SupportAndOccurrences(16, occurrences);
  uint32_t words[4];
  memcpy(words, buffer.get(), sizeof(words));
  // The record holds no length, so it is counted from the bits; words 0x5, 0, 0, 0x1 give 3 items.
  const uint32_t length = CountBits(words, 4);
  if (fileDataType != dataType) throw Error("ReadNextBM128ItemSet", "OOOWH, SHIT!");
  CheckLength(length, "ReadNextBM128ItemSet");
  // The set starts out empty with its counts, and SetBitmap then supplies the items and their
  // number.
  auto* itemSet = new BMItemSet<128>(nullptr, 0, 0, support, occurrences);
  itemSet->SetBitmap(words, length);
  return itemSet;
}

ItemSet* BinaryQelIscFile::ReadNextBAI32ItemSet() {
  ReadBuf(buffer.get(), recordSize);
  uint32_t occurrences;
  const uint32_t support = SupportAndOccurrences(bitmapBytes, occurrences);
  std::vector<uint32_t> words(bitmapWords);
  // An empty alphabet has no words, and memcpy must not see the null data of an empty vector.
  if (bitmapBytes > 0) memcpy(words.data(), buffer.get(), bitmapBytes);
  // As with bm128, the length comes from the set bits and is checked before a set is created.
  const uint32_t length = CountBits(words.data(), bitmapWords);
  if (fileDataType != dataType) throw Error("ReadNextBAI32ItemSet", "OOOWH, SHIT!");
  CheckLength(length, "ReadNextBAI32ItemSet");
  const uint32_t alphabet = database != nullptr ? database->GetAlphabetSize() : header.abLen;
  auto* itemSet = new BAI32ItemSet(nullptr, 0, alphabet, 0, support, occurrences);
  // The set's own word count follows the same alphabet, so it matches the record's.
  itemSet->SetBitmap(words.data(), length);
  return itemSet;
}

// Reads in two steps, because the length of the value list is itself in the record. With
// occurrences the first read fills bytes 2 to 11 of the buffer: count at 2, support at 4,
// occurrences at 8. The values then go to byte 16 onwards, clear of these fields.
ItemSet* BinaryQelIscFile::ReadNextUint16ItemSet() {
  // The count goes to byte 2 so that the support lands on a 4-byte boundary.
  ReadBuf(buffer.get() + 2, recordSize);
  uint16_t count;
  memcpy(&count, buffer.get() + 2, sizeof(count));
  uint32_t occurrences;
  const uint32_t support = SupportAndOccurrences(4, occurrences);
  // Must come before the values are stored, as the loop below writes `count` entries into the item
  // array.
  CheckLength(count, "ReadNextUint16ItemSet");
  ReadBuf(buffer.get() + Uint16ItemsOffset, 2u * count);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t value;
    memcpy(&value, buffer.get() + Uint16ItemsOffset + 2 * i, sizeof(value));
    // Widens each 16-bit value to the element type of the item array, which ItemSet::Create takes.
    items[i] = value;
  }
  if (dataType != ItemSetTypeUint16) throw Error("ReadNextUint16ItemSet", "AAAHW, SHIT!");
  return ItemSet::Create(ItemSetTypeUint16, items.get(), count, 0, 0, support, occurrences,
                         nullptr);
}

bool BinaryQelIscFile::WriteItemSetCollection(ItemSetCollection* collection,
                                              const std::string& name) {
  OpenFile(name, FileWriteText);
  // The number goes into the header before any record, and the loop then writes exactly that many,
  // so the two agree.
  const uint64_t n = collection->GetNumPatterns();
  // WriteHeader throws without a maximum length, so it is worked out first when the collection
  // lacks one.
  if (!collection->HasMaxSetLength()) collection->DetermineMaxSetLength();
  WriteHeader(collection, n);
  AllocateRecordItems(collection->GetMaxSetLength());
  for (uint64_t i = 0; i < n; ++i) {
    // Each set handed out is owned here and freed after it is written, so the whole collection
    // need not be in memory.
    std::unique_ptr<ItemSet> itemSet(collection->GetNextItemSet());
    WriteItemSet(itemSet.get());
  }
  CloseFile();
  return true;
}

// Refused before the target is touched.
bool BinaryQelIscFile::WriteLoadedItemSetCollection(ItemSetCollection*, const std::string&) {
  throw Error("WriteLoadedItemSetCollection", "We drop this shizzle like it's hot.");
}

// Appends records only: the file must already be open and its header written, and closing it is
// left to the caller. The loaded sets stay with the collection and are not deleted.
void BinaryQelIscFile::WriteLoadedItemSets(ItemSetCollection* collection) {
  if (!IsOpen()) throw Error("WriteLoadedItemSets", "No file handle open");
  if (ferror(file)) throw Error("WriteLoadedItemSets", "Error writing ItemSets");
  const uint32_t n = collection->GetNumLoadedPatterns();
  for (uint32_t i = 0; i < n; ++i) WriteItemSet(collection->GetLoadedItemSetAt(i));
}

// Besides writing the two lines, this sets the state that WriteItemSet checks against and lays
// records out by. Calling it for another collection changes that layout.
void BinaryQelIscFile::WriteHeader(ItemSetCollection* collection, uint64_t sets) {
  if (!IsOpen()) throw Error("WriteHeader", "No file handle open");
  if (ferror(file)) throw Error("WriteHeader", "Error writing header");
  if (!collection->HasMaxSetLength())
    throw Error("WriteHeader", "No maximum set length available");
  const uint32_t minSup = collection->GetMinSup();
  header.maxLen = collection->CurrentMaxSetLength();
  header.abLen = collection->GetAlphabetLength();
  header.sepRows = collection->HasSepNumRows();
  // The collection's type replaces the preferred type, and from here on sets of another type are
  // refused.
  dataType = collection->GetDataType();
  // A record layout exists for three representations only; anything else would be dropped.
  if (dataType != ItemSetTypeBM128 && dataType != ItemSetTypeBAI32 &&
      dataType != ItemSetTypeUint16)
    throw Error("WriteHeader",
                "Cannot store item sets of type " + ItemSetTypeToString(dataType) + ".");
  // WriteBAI32ItemSet compares each set's word count with this size, so it must be set before the
  // first record.
  SetBitmapSize(dataType, header.abLen);
  AllocateRecordItems(header.maxLen);
  fprintf(file, "binlomfis-1.%d\n", version);
  if (version < 0 || version > 2) throw Error("WriteHeader", "Unknown File Version");
  const std::string order = IscOrderTypeToCode(collection->GetIscOrder());
  const std::string pattern = collection->GetPatternType();
  const std::string name = collection->GetDatabaseName();
  fprintf(file,
          "mi: numSets=%" PRIu64
          " minSup=%d maxLen=%d abLen=%d sepRows=%d iscOrder=%s patType=%s dbName=%s",
          sets, static_cast<int32_t>(minSup), static_cast<int32_t>(header.maxLen),
          static_cast<int32_t>(header.abLen), header.sepRows ? 1 : 0, order.c_str(), pattern.c_str(),
          name.c_str());
  // Only version 1.2 names the type; a reader of a 1.1 file has to know it from elsewhere.
  if (version == 2) fprintf(file, " dType=%s", ItemSetTypeToString(dataType).c_str());
  fprintf(file, "\n");
}

void BinaryQelIscFile::WriteItemSet(const ItemSet* itemSet) {
  if (!IsOpen()) throw Error("WriteItemSet", "No file handle open");
  // The stream keeps its error flag, so a write that failed in an earlier record is reported here.
  if (ferror(file)) throw Error("WriteItemSet", "Error writing ItemSet");
  // The records copy the storage of the header's representation.
  if (itemSet->GetType() != dataType)
    throw Error("WriteItemSet", "Item set type differs from the data type of the header.");
  switch (dataType) {
    case ItemSetTypeBM128:
      WriteBM128ItemSet(itemSet);
      break;
    case ItemSetTypeUint16:
      WriteUint16ItemSet(itemSet);
      break;
    case ItemSetTypeBAI32:
      WriteBAI32ItemSet(itemSet);
      break;
    default:
      break;
  }
}

// Writes the fields in the order SupportAndOccurrences reads them, with the same sepRows
// condition; the two must change together.
void BinaryQelIscFile::WriteCounts(const ItemSet* itemSet) {
  const uint32_t support = itemSet->GetSupport();
  fwrite(&support, sizeof(support), 1, file);
  if (header.sepRows) {
    const uint32_t occurrences = itemSet->GetNumOccurrences();
    fwrite(&occurrences, sizeof(occurrences), 1, file);
  }
}

void BinaryQelIscFile::WriteBM128ItemSet(const ItemSet* itemSet) {
  const auto* set = static_cast<const BMItemSet<128>*>(itemSet);
  if (version == 0) {
    const uint8_t length = static_cast<uint8_t>(set->GetLength());
    fwrite(&length, 1, 1, file);
  }
  fwrite(set->GetBitmap(), sizeof(uint32_t), 4, file);
  WriteCounts(itemSet);
}

void BinaryQelIscFile::WriteBAI32ItemSet(const ItemSet* itemSet) {
  const auto* set = static_cast<const BAI32ItemSet*>(itemSet);
  // Records carry no size of their own, so a set with another word count would shift every record
  // after it for the reader.
  if (set->GetNumWords() != bitmapWords)
    throw Error("WriteBAI32ItemSet", "Item set does not fit the alphabet length of the header.");
  fwrite(set->GetBitmap(), sizeof(uint32_t), bitmapWords, file);
  WriteCounts(itemSet);
}

void BinaryQelIscFile::WriteUint16ItemSet(const ItemSet* itemSet) {
  const uint32_t n = itemSet->GetLength();
  // Checked before GetValuesIn fills the item array, which has room for itemsCapacity values. The
  // second test keeps the record readable, as CheckLength refuses longer ones.
  if (n > itemsCapacity || n > header.maxLen)
    throw Error("WriteUint16ItemSet", "Item set has more items than the maximum set length.");
  itemSet->GetValuesIn(items.get());
  const uint16_t count = static_cast<uint16_t>(n);
  // The order is count, support fields, then values, because the reader needs the count to size
  // its second read.
  fwrite(&count, sizeof(count), 1, file);
  WriteCounts(itemSet);
  // An empty set has no item bytes, and fwrite must not see the null data of an empty vector.
  if (n == 0) return;
  // Narrows the values to the 16 bits a record stores for each; three items take 6 bytes.
  std::vector<uint16_t> values(items.get(), items.get() + n);
  fwrite(values.data(), sizeof(uint16_t), n, file);
}
