#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "isc/IscFileHeader.h"
#include "isc/IscFileType.h"
#include "isc/IscOrderType.h"
#include "isc/PatternCollectionFile.h"
#include "itemstructs/ItemSetType.h"

class Database;
class ItemSet;
class ItemSetCollection;

// An item set collection file: reads item sets for a database and data type, and writes
// collections. The subclasses are the text, binary and FIMI-style formats.
class IscFile : public PatternCollectionFile {
 public:
  // Size of the line or record buffer of every format.
  static constexpr uint32_t BufferSize = 200000;

  IscFile();
  ~IscFile() override;

  Pattern* ReadPattern(uint64_t index) override;
  void ReadPatterns(Pattern** patterns, uint32_t capacity, uint64_t from, uint64_t to) override;
  void ReadPatterns(PatternCollection* collection, uint64_t from, uint64_t to) override;
  void WritePatterns(Pattern** patterns, uint32_t count) override;
  void WritePatternCollection(PatternCollection* collection, const std::string& name) override;

  virtual void ReadFileHeader() = 0;
  // A new collection that reads its item sets as it hands them out, through a file object
  // of its own: this one is left as it was and stays the caller's (on the stack or not).
  virtual ItemSetCollection* Open(const std::string& name) = 0;
  // Like Open, with every item set loaded.
  virtual ItemSetCollection* Read(const std::string& name) = 0;
  // Writes all of the collection's item sets, taking them with GetNextItemSet, and completes
  // the file.
  virtual bool WriteItemSetCollection(ItemSetCollection* collection, const std::string& name);
  virtual bool WriteLoadedItemSetCollection(ItemSetCollection* collection,
                                            const std::string& name) = 0;
  virtual void WriteLoadedItemSets(ItemSetCollection* collection) = 0;
  // A new item set, owned by the caller.
  virtual ItemSet* ReadNextItemSet() = 0;
  virtual void SetDataType(ItemSetType type) { dataType = type; }
  virtual ItemSetType GetDataType() const { return dataType; }
  virtual Database* GetDatabase() const { return database; }
  virtual void SetDatabase(Database* value) { database = value; }
  virtual IscFileType GetType() const = 0;
  virtual void WriteHeader(ItemSetCollection* collection, uint64_t numSets) = 0;
  virtual void WriteItemSet(const ItemSet* itemSet) = 0;
  // Replaces the header written for `claimedSets` item sets by one for `numSets`, for a file
  // that ended up holding fewer; the item sets after it stay as written.
  void RewriteHeader(ItemSetCollection* collection, uint64_t claimedSets, uint64_t numSets);

  // A new, unopened file object of the class for `type`.
  static std::unique_ptr<IscFile> Create(IscFileType type);
  static std::string TypeToExt(IscFileType type) { return IscFileTypeToExt(type); }
  static IscFileType StringToType(const std::string& text) { return IscFileTypeFromString(text); }
  static IscFileType ExtToType(const std::string& ext) { return IscFileTypeFromExt(ext); }

 protected:
  // Reads one line into `buffer`; false at the end of the file. A line that does not fit the
  // buffer is refused with `where` (the "Class::Operation" of the caller).
  bool ReadBufferedLine(const char* where);
  enum class ItemSetLine { kRead, kEnd, kEmpty };
  // Reads up to the next item set line of a text file, passing over the lines that start
  // with '(' or ' '; a line of at most one character is kEmpty.
  ItemSetLine ReadItemSetLine(const char* where);
  // `count` item sets read with ReadNextItemSet, in a new[]-allocated array; nothing is
  // left behind when a read fails. `className` names the refusal of a count beyond 32 bits.
  ItemSet** ReadItemSets(uint64_t count, const char* className);
  // Opens `name` in a new object of this class, with this one's data type and database,
  // and gives that object to the collection it reads, so no collection owns `this`.
  ItemSetCollection* OpenInNewObject(const std::string& name, bool loadAll) const;
  // Opens `name` in this object and reads its header into a collection, with every item
  // set when `loadAll`.
  virtual std::unique_ptr<ItemSetCollection> OpenCollection(const std::string& name,
                                                            bool loadAll) = 0;
  // A collection carrying `header`, holding all its item sets when `loadAll`.
  std::unique_ptr<ItemSetCollection> CollectionOf(const IscFileHeader& header, bool loadAll,
                                                  const char* className);
  // The header WriteHeader writes for `collection` and `numSets`.
  std::string HeaderText(ItemSetCollection* collection, uint64_t numSets);
  // Items a line of the buffer can hold: every item takes at least two characters.
  static uint32_t LineItemCapacity(uint32_t maxLength);
  // Replaces the item buffer with room for `capacity` items; never null, even for none.
  void AllocateItems(uint32_t capacity);

  std::unique_ptr<char[]> buffer;
  std::unique_ptr<uint32_t[]> items;
  uint32_t itemsCapacity = 0;
  ItemSetType dataType = ItemSetTypeUnknown;
  Database* database = nullptr;
};
