/*
 * Holds what the item set file formats share: buffered line reading, the item buffer, loading item
 * sets into memory and choosing a reader by type. The formats supply ReadNextItemSet, WriteHeader,
 * WriteItemSet and OpenCollection, which the functions here call. The line buffer is shared state:
 * each line read replaces the last, so a line must be parsed before the next is read.
 */
#include "isc/IscFile.h"

#include <memory>
#include <vector>

#include "isc/BinaryQelIscFile.h"
#include "isc/FimiIscFile.h"
#include "isc/ItemSetCollection.h"
#include "isc/QelIscFile.h"
#include "itemstructs/ItemSet.h"

IscFile::IscFile() : buffer(std::make_unique_for_overwrite<char[]>(BufferSize)) {}

IscFile::~IscFile() = default;

Pattern* IscFile::ReadPattern(uint64_t) {
  throw std::string("IscFile::ReadPattern - Not implemented.");
}

void IscFile::ReadPatterns(Pattern**, uint32_t, uint64_t, uint64_t) {
  throw std::string("IscFile::ReadPatterns - Not implemented.");
}

void IscFile::ReadPatterns(PatternCollection*, uint64_t, uint64_t) {
  throw std::string("IscFile::ReadPatterns - Not implemented.");
}

void IscFile::WritePatterns(Pattern**, uint32_t) {
  throw std::string("IscFile::WritePatterns - Not implemented.");
}

void IscFile::WritePatternCollection(PatternCollection*, const std::string&) {
  throw std::string("IscFile::WritePatternCollection - Not implemented.");
}

bool IscFile::WriteItemSetCollection(ItemSetCollection* collection, const std::string& name) {
  OpenFile(name, FileWriteText);
  const uint64_t n = collection->GetNumPatterns();
  // The header is written before any item set, so both values are determined first.
  if (!collection->HasMinSup()) collection->DetermineMinSup();
  if (!collection->HasMaxSetLength()) collection->DetermineMaxSetLength();
  WriteHeader(collection, n);
  for (uint64_t i = 0; i < n; ++i) {
    const std::unique_ptr<ItemSet> itemSet(collection->GetNextItemSet());
    WriteItemSet(itemSet.get());
  }
  CloseFile();
  return true;
}

// Builds the old header again just to learn its length, so collection and claimedSets must be the
// same as when it was written. A count dropping from 1000 to 998 can make the new header shorter.
void IscFile::RewriteHeader(ItemSetCollection* collection, uint64_t claimedSets,
                            uint64_t numSets) {
  const std::string claimed = HeaderText(collection, claimedSets);
  ReplaceHead(claimed.size(), HeaderText(collection, numSets));
}

std::string IscFile::HeaderText(ItemSetCollection* collection, uint64_t numSets) {
  char* text = nullptr;
  size_t size = 0;
  FILE* memory = open_memstream(&text, &size);
  if (memory == nullptr) throw std::string("IscFile::WriteHeader - Out of memory.");
  // WriteHeader writes to file, so file points at a memory stream for the duration. It is restored
  // on both paths, or later writes would go to a closed stream.
  FILE* const written = file;
  file = memory;
  try {
    WriteHeader(collection, numSets);
  } catch (...) {
    file = written;
    fclose(memory);
    free(text);
    throw;
  }
  file = written;
  // open_memstream makes text and size valid only after a flush or close, so the copy has to wait
  // for this.
  fclose(memory);
  std::string result(text, size);
  free(text);
  return result;
}

bool IscFile::ReadBufferedLine(const char* where) {
  if (file == nullptr) throw std::string(where) + " - File not opened.";
  uint32_t length;
  try {
    length = FileUtils::ReadLine(file, buffer.get(), BufferSize);
  } catch (const std::string&) {
    if (feof(file)) return false;
    throw;
  }
  // A full buffer without a newline is accepted only if the file ends right there.
  if (length == BufferSize - 1 && buffer[length - 1] != '\n') {
    const int next = getc(file);
    if (next != EOF) throw std::string(where) + " - Line longer than the line buffer.";
  }
  return true;
}

IscFile::ItemSetLine IscFile::ReadItemSetLine(const char* where) {
  do {
    if (!ReadBufferedLine(where)) return ItemSetLine::kEnd;
    // A line of at most one character, such as a bare newline, counts as empty. Lines starting
    // with a parenthesis or a blank are skipped; counting and reading in FimiIscFile both come
    // through here, so they agree on which lines are item sets.
    if (buffer[0] == '\0' || buffer[1] == '\0') return ItemSetLine::kEmpty;
  } while (buffer[0] == '(' || buffer[0] == ' ');
  return ItemSetLine::kRead;
}

ItemSet** IscFile::ReadItemSets(uint64_t count, const char* className) {
  if (count >= ItemSetCollection::Unset)
    throw std::string(className) +
        "::Read - IscFile contains more ItemSets than can be loaded on this machine";
  // The smart pointers free what was read if a later item set throws. The list grows as item sets
  // arrive, so a count beyond the file's contents ends in a read error, not in a large allocation
  // up front.
  std::vector<std::unique_ptr<ItemSet>> read;
  for (uint64_t i = 0; i < count; ++i) read.emplace_back(ReadNextItemSet());
  ItemSet** itemSets = new ItemSet*[read.size()];
  for (size_t i = 0; i < read.size(); ++i) itemSets[i] = read[i].release();
  return itemSets;
}

ItemSetCollection* IscFile::OpenInNewObject(const std::string& name, bool loadAll) const {
  std::unique_ptr<IscFile> reader = Create(GetType());
  reader->SetDataType(dataType);
  reader->SetDatabase(database);
  std::unique_ptr<ItemSetCollection> collection = reader->OpenCollection(name, loadAll);
  collection->SetIscFile(std::move(reader));
  return collection.release();
}

std::unique_ptr<ItemSetCollection> IscFile::CollectionOf(const IscFileHeader& header,
                                                         bool loadAll, const char* className) {
  ItemSet** itemSets = loadAll ? ReadItemSets(header.numSets, className) : nullptr;
  std::unique_ptr<ItemSetCollection> collection(header.CreateCollection(database, dataType));
  if (loadAll) collection->SetLoadedItemSets(itemSets, static_cast<uint32_t>(header.numSets));
  return collection;
}

uint32_t IscFile::LineItemCapacity(uint32_t maxLength) {
  // An item takes at least a digit and a separator, so a line holds at most BufferSize / 2 of
  // them.
  return maxLength < BufferSize / 2 ? maxLength : BufferSize / 2;
}

void IscFile::AllocateItems(uint32_t capacity) {
  // The old buffer goes first so that the two never exist together. Capacity 0 still gets one
  // slot, while itemsCapacity stays 0.
  items.reset();
  itemsCapacity = capacity;
  items = std::make_unique_for_overwrite<uint32_t[]>(capacity > 0 ? capacity : 1);
}

// Does not return null: a type without a case here, Unknown included, throws.
std::unique_ptr<IscFile> IscFile::Create(IscFileType type) {
  switch (type) {
    case IscFileType::Fimi:
      return std::make_unique<FimiIscFile>();
    case IscFileType::Qel:
      return std::make_unique<QelIscFile>();
    case IscFileType::BinaryQel:
      return std::make_unique<BinaryQelIscFile>();
    default:
      throw std::string(
          "IscFile::Create - That's a pretty weird ISC file type you got there, dude...");
  }
}
