/*
 * Hands out item sets from a window of loaded slots, which GetNextItemSet empties from the front
 * and LoadItemSets refills from the attached file. Handing a set out nulls its slot and clears its
 * owned flag, and LoadItemSets takes a null last slot as the sign that the window is used up.
 * Sorting and the support and length scans see just the loaded window and pass over null slots.
 * Errors raised here are thrown as std::string.
 */
#include "isc/ItemSetCollection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "db/Database.h"
#include "isc/IscFile.h"
#include "isc/ItemSetOrder.h"
#include "itemstructs/ItemSet.h"
#include "support/ConsoleReporter.h"
#include "support/Verbosity.h"

// The database's own type is used only when the caller passes ItemSetTypeUnknown. A null database
// is accepted and gives an alphabet length of 0.
ItemSetCollection::ItemSetCollection(Database* database, ItemSetType dataType)
    : database(database),
      alphabetLength(database == nullptr ? 0 : database->GetAlphabetSize()),
      dataType(dataType == ItemSetTypeUnknown && database != nullptr ? database->GetItemSetType()
                                                                     : dataType) {}

// The iscFile member is left out, so the copy starts without a file: asking it for a set beyond
// its window throws.
ItemSetCollection::ItemSetCollection(const ItemSetCollection& other)
    : PatternCollection(other),
      database(other.database),
      alphabetLength(other.alphabetLength),
      readPosition(other.readPosition),
      hasMinSup(other.hasMinSup),
      minSup(other.minSup),
      hasSepNumRows(other.hasSepNumRows),
      hasMaxSetLength(other.hasMaxSetLength),
      maxSetLength(other.maxSetLength),
      dataType(other.dataType),
      iscOrder(other.iscOrder) {}

// Defined here because deleting the file through its unique_ptr needs the complete IscFile type,
// which the header only declares.
ItemSetCollection::~ItemSetCollection() = default;

ItemSetCollection* ItemSetCollection::Clone() const { return new ItemSetCollection(*this); }

// With database "db", pattern type "all", minimum support 10 and AreaDescLengthDesc this gives
// "db-all-10al", or "db-all-?al" when the support is not known.
std::string ItemSetCollection::GetTag() const {
  return databaseName + "-" + patternType + "-" + (hasMinSup ? std::to_string(minSup) : "?") +
         IscOrderTypeToCode(iscOrder);
}

void ItemSetCollection::SetLoadedItemSets(ItemSet** itemSets, uint32_t count) {
  // The window holds Pattern pointers; the item sets move over and the caller's array goes.
  auto patterns = std::make_unique_for_overwrite<Pattern*[]>(count);
  std::copy_n(itemSets, count, patterns.get());
  SetLoadedPatterns(patterns.get(), count, count, 0);
  patterns.release();  // the collection holds it now
  delete[] itemSets;
}

ItemSet* ItemSetCollection::GetLoadedItemSetAt(uint32_t slot) const {
  return static_cast<ItemSet*>(loadedPatterns[slot]);
}

void ItemSetCollection::SetIscFile(std::unique_ptr<IscFile> file) { iscFile = std::move(file); }

// Both 0 and Unset mean "not known", which GetTag shows as "?".
void ItemSetCollection::SetMinSup(uint32_t value) {
  minSup = value;
  hasMinSup = value != 0 && value != Unset;
}

void ItemSetCollection::DetermineMinSup() {
  // Starting at the largest 32-bit value lets any smaller support replace it; a window without
  // sets leaves minSup at Unset.
  minSup = Unset;
  for (uint32_t i = 0; i < numLoaded; ++i) {
    const ItemSet* itemSet = GetLoadedItemSetAt(i);
    if (itemSet != nullptr && itemSet->GetSupport() < minSup) minSup = itemSet->GetSupport();
  }
  if (numLoaded == 0) hasMinSup = false;
}

uint32_t ItemSetCollection::CalcMaxSetLength() const {
  uint32_t longest = 0;
  for (uint32_t i = 0; i < numLoaded; ++i) {
    const ItemSet* itemSet = GetLoadedItemSetAt(i);
    if (itemSet != nullptr && itemSet->GetLength() > longest) longest = itemSet->GetLength();
  }
  return longest;
}

void ItemSetCollection::DetermineMaxSetLength() {
  hasMaxSetLength = true;
  maxSetLength = CalcMaxSetLength();
}

// Passing Unset drops the stored length, so the next GetMaxSetLength scans the window again.
void ItemSetCollection::SetMaxSetLength(uint32_t value) {
  maxSetLength = value;
  hasMaxSetLength = value != Unset;
}

uint32_t ItemSetCollection::GetMaxSetLength() {
  if (!hasMaxSetLength) DetermineMaxSetLength();
  return maxSetLength;
}

uint32_t ItemSetCollection::CurrentMaxSetLength() const {
  return hasMaxSetLength ? maxSetLength : CalcMaxSetLength();
}

void ItemSetCollection::Sort(IscOrderType order) {
  if (order == NoOrder) {
    iscOrder = NoOrder;
    return;
  }
  // The sort works on item set pointers; slots already handed out (null) are left behind.
  std::vector<ItemSet*> sets;
  std::unordered_map<const ItemSet*, uint8_t> owned;
  sets.reserve(numLoaded);
  for (uint32_t i = 0; i < numLoaded; ++i) {
    ItemSet* itemSet = GetLoadedItemSetAt(i);
    if (itemSet == nullptr) continue;
    sets.push_back(itemSet);
    // Despite its name, the map collects the sets the collection does not own; a hit in the last
    // loop therefore clears the flag.
    if (ownedFlags != nullptr && !ownedFlags[i]) owned[itemSet] = 0;
  }
  const uint32_t count = static_cast<uint32_t>(sets.size());
  if (order == RandomOrder) {
    if (verbosity >= 2) ConsolePrintf(" * Randomizing order:\tin progress...");
    ShuffleItemSets(sets.data(), count);
    if (verbosity >= 2) ConsolePrintf("\r * Randomizing order:\tdone           \n");
  } else if (count > 0) {
    if (verbosity >= 2) ConsolePrintf(" * Sorting sets:\tin progress...");
    MergeSortItemSets(sets.data(), count, order);
    if (verbosity >= 2)
      ConsolePrintf("\r * Sorting sets:\tsorted on %s\n", IscOrderTypeDescription(order).c_str());
  }
  // Ownership travels with the item set, not with the slot.
  for (uint32_t i = 0; i < numLoaded; ++i) {
    // Null slots end up at the back: {null, B, A} with A ranked first becomes {A, B, null}.
    loadedPatterns[i] = i < count ? sets[i] : nullptr;
    if (ownedFlags != nullptr) ownedFlags[i] = i < count && !owned.count(sets[i]);
  }
  iscOrder = order;
}

void ItemSetCollection::LoadItemSets(uint64_t count) {
  if (iscFile == nullptr)
    throw std::string("ItemSetCollection::LoadItemSets - Cant read ItemSetCollection from nowhere...");
  // Sets leave from slot 0 upwards, so a set still in the last slot means the window has not been
  // used up and a refill would lose it.
  if (loadedPatterns != nullptr && numLoaded != 0 && loadedPatterns[numLoaded - 1] != nullptr)
    throw std::string(
        "ItemSetCollection::LoadItemSets - First clean up the in-memory ItemSets before reading "
        "more via LoadItemSets");
  if (count >= Unset)
    throw std::string("ItemSetCollection::LoadItemSets - Cannot load more than 4 billion sets at a time");
  // Item sets still in the buffer (earlier slots) were never handed out: they are ours to free.
  DeleteOwnedPatterns();
  const uint32_t slots = static_cast<uint32_t>(count);
  // A window that is large enough is used again; loadCapacity, the count GetNextItemSet asks for
  // at each refill, changes here only along with a new window.
  if (slots > windowSlots || loadedPatterns == nullptr) {
    AllocateWindow(slots);
    loadCapacity = slots;
  }
  numLoaded = 0;
  while (numLoaded < slots) {
    ItemSet* itemSet;
    try {
      itemSet = iscFile->ReadNextItemSet();
    } catch (...) {
      break;  // the end of the file shows up as a short refill
    }
    loadedPatterns[numLoaded] = itemSet;
    ownedFlags[numLoaded] = 1;
    // Counted only after the slot and its flag are filled, so numLoaded never covers a slot whose
    // read failed.
    ++numLoaded;
  }
}

ItemSet* ItemSetCollection::GetNextItemSet() {
  // A loadCapacity of 0 means no paging, and sets then come straight from the file below. With 250
  // sets and a capacity of 100 the windows hold 100, 100 and 50; the next refill gets none, and
  // the direct read below lets the reader's exception reach the caller.
  if (loadCapacity != 0 && readPosition >= numLoaded) {
    LoadItemSets(loadCapacity);
    readPosition = 0;
  }
  if (readPosition < numLoaded) {
    ItemSet* itemSet = GetLoadedItemSetAt(readPosition);
    // The caller owns the set from here on, so the slot must let go of it or the next
    // DeleteOwnedPatterns would free it too.
    loadedPatterns[readPosition] = nullptr;
    ownedFlags[readPosition] = 0;
    ++readPosition;
    return itemSet;
  }
  if (iscFile == nullptr)
    throw std::string(
        "ItemSetCollection::GetNextItemSet - Cant read ItemSetCollection from nowhere...");
  return iscFile->ReadNextItemSet();
}
