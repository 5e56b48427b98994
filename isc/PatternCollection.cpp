/*
 * Keeps one window of consecutive patterns of a larger collection in memory and notes per slot
 * whether the collection must delete the pattern. Indexes count over the whole collection;
 * subtracting windowStart gives the slot in loadedPatterns and ownedFlags. GetPattern serves an
 * index from the window, moves the window forward through LoadPatterns when the index lies past
 * it, or reads a single pattern from patternFile when nothing is loaded. Handing a pattern out
 * clears its flag and returning it sets the flag again, so the destructor deletes only what is
 * still owned.
 */
#include "isc/PatternCollection.h"

#include <algorithm>
#include <cstring>

#include "isc/PatternCollectionFile.h"
#include "itemstructs/Pattern.h"

namespace {

std::string Error(const char* operation, const char* message) {
  return std::string("PatternCollection::") + operation + " - " + message;
}

}  // namespace

// patternFile stays null in the copy, which can serve its cloned window but throws from
// LoadPatterns as long as no file is set.
PatternCollection::PatternCollection(const PatternCollection& other)
    : databaseName(other.databaseName),
      patternType(other.patternType),
      tagPart3(other.tagPart3),
      tagPart4(other.tagPart4),
      numPatterns(other.numPatterns),
      numLoaded(other.numLoaded),
      windowStart(other.windowStart),
      loadCapacity(other.loadCapacity) {
  if (other.loadedPatterns == nullptr) return;
  AllocateWindow(std::max(other.windowSlots, numLoaded));
  for (uint32_t i = 0; i < numLoaded; ++i) {
    Pattern* source = other.loadedPatterns[i];
    loadedPatterns[i] = source == nullptr ? nullptr : source->Clone();
    // The clones are new objects: whatever the source's flags say, nobody else holds them.
    ownedFlags[i] = source != nullptr ? 1 : 0;
  }
}

PatternCollection::~PatternCollection() { DeleteOwnedPatterns(); }

PatternCollection* PatternCollection::Clone() const { return new PatternCollection(*this); }

std::string PatternCollection::GetTag() const {
  return databaseName + "-" + patternType + "-" + tagPart3 + "-" + tagPart4;
}

void PatternCollection::ParseTag(const std::string& tag, std::string& part1, std::string& part2,
                                 std::string& part3, std::string& part4) const {
  const size_t p1 = tag.find('-');
  // A failed search is passed along, because npos + 1 wraps to 0 and the next search would start
  // again at the front of the tag.
  const size_t p2 = p1 == std::string::npos ? p1 : tag.find('-', p1 + 1);
  const size_t p3 = p2 == std::string::npos ? p2 : tag.find('-', p2 + 1);
  // Fewer than three dashes or an empty part is refused before any output is written. In
  // "db-all-20-d-x" the dashes used are at 2, 6 and 9, so the last part is "d-x".
  if (p3 == std::string::npos || p1 == 0 || p2 == p1 + 1 || p3 == p2 + 1 ||
      p3 + 1 == tag.size()) {
    throw std::string("PatternCollection::ParseTag - Not a valid PatternCollectionn tag: ") + tag;
  }
  part1 = tag.substr(0, p1);
  part2 = tag.substr(p1 + 1, p2 - p1 - 1);
  part3 = tag.substr(p2 + 1, p3 - p2 - 1);
  part4 = tag.substr(p3 + 1);
}

// The window is half-open: with windowStart 200 and numLoaded 100 it accepts 200 to 299.
// SetLoadedPatterns does not set numPatterns, so the total must be set before adopted patterns can
// be fetched.
void PatternCollection::CheckLoadedIndex(uint64_t index, const char* operation) const {
  if (numLoaded == 0) throw Error(operation, "No Patterns loaded.");
  if (index >= numPatterns)
    throw Error(operation, "Unable to return Pattern with index larger than number of patterns.");
  if (index < windowStart)
    throw Error(operation, "Unable to return Pattern with index lower than currently loaded.");
  if (index >= windowStart + numLoaded)
    throw Error(operation,
                "Unable to return Pattern with index larger than number of loaded patterns.");
}

Pattern* PatternCollection::GetLoadedPattern(uint64_t index) {
  CheckLoadedIndex(index, "GetLoadedPattern");
  const uint64_t slot = index - windowStart;
  // The slot keeps its pointer, so a later call returns the same object; the cleared flag only
  // stops the collection from deleting it.
  ownedFlags[slot] = 0;
  return loadedPatterns[slot];
}

void PatternCollection::ReturnLoadedPattern(uint64_t index) {
  CheckLoadedIndex(index, "ReturnLoadedPattern");
  ownedFlags[index - windowStart] = 1;
}

Pattern* PatternCollection::GetPattern(uint64_t index) {
  if (index >= numPatterns)
    throw Error("GetPattern", "Unable to return Pattern with index larger than number of patterns.");
  if (index < windowStart)
    throw Error("GetPattern", "Unable to return Pattern with index lower than currently loaded.");
  // Without a window the pattern is read on its own and stored in no slot, so the collection does
  // not delete it.
  if (numLoaded == 0) {
    if (patternFile == nullptr) throw Error("GetPattern", "Cant read Patterns out of thin air...");
    return patternFile->ReadPattern(index);
  }
  if (index < windowStart + numLoaded) return GetLoadedPattern(index);
  // Windows start at multiples of their size: with loadCapacity 100, index 250 loads 200 up to but
  // not including 300. The size is taken before LoadPatterns, whose clearing resets loadCapacity.
  const uint64_t window = loadCapacity != 0 ? loadCapacity : 1;
  const uint64_t start = index / window * window;
  LoadPatterns(start, start + window);
  return GetLoadedPattern(index);
}

void PatternCollection::LoadPatterns(uint64_t from, uint64_t to) {
  if (patternFile == nullptr) throw Error("LoadPatterns", "Cant read Patterns out of thin air...");
  // The subtraction is unsigned: from 10 and to 5 give 2^64 - 5, which the limit below rejects
  // too. The test precedes the clearing, so a refused range leaves the current window in place.
  const uint64_t count = to - from;
  if (count >= (1ULL << 32))
    throw Error("LoadPatterns", "Unable to load more than 4 billion Patterns into memory.");
  if (loadedPatterns != nullptr) ClearLoadedPatterns(true);
  numLoaded = static_cast<uint32_t>(count);
  if (numLoaded > windowSlots || loadedPatterns == nullptr) {
    AllocateWindow(numLoaded);
    loadCapacity = numLoaded;
  }
  windowStart = from;
  patternFile->ReadPatterns(loadedPatterns.get(), loadCapacity, from, to);
  memset(ownedFlags.get(), 1, numLoaded);
}

void PatternCollection::SetLoadedPatterns(Pattern** patterns, uint32_t count, uint32_t capacity,
                                          uint64_t first) {
  if (loadedPatterns != nullptr || ownedFlags != nullptr)
    throw Error("SetLoadedPatterns", "Eerst je zooi opruimen, gozert.");
  ownedFlags = std::make_unique<uint8_t[]>(capacity);
  memset(ownedFlags.get(), 1, count);
  numLoaded = count;
  windowStart = first;
  loadCapacity = capacity;
  windowSlots = capacity;
  // Adopted last: if allocating the flags throws, the caller still owns the array.
  loadedPatterns.reset(patterns);
}

void PatternCollection::ClearLoadedPatterns(bool deleteOwned) {
  // Must come first, as it needs both arrays and numLoaded. Without deleteOwned only the arrays
  // are freed, and the patterns live on for whoever holds their pointers.
  if (deleteOwned) DeleteOwnedPatterns();
  loadedPatterns.reset();
  ownedFlags.reset();
  numLoaded = 0;
  loadCapacity = 0;
  windowSlots = 0;
}

void PatternCollection::DeleteOwnedPatterns() {
  if (loadedPatterns == nullptr || ownedFlags == nullptr) return;
  for (uint32_t i = 0; i < numLoaded; ++i) {
    if (ownedFlags[i] && loadedPatterns[i] != nullptr) {
      delete loadedPatterns[i];
      loadedPatterns[i] = nullptr;
      ownedFlags[i] = 0;
    }
  }
}

// Frees the arrays but not the patterns they point to, so owned patterns must be deleted
// beforehand.
void PatternCollection::AllocateWindow(uint32_t slots) {
  loadedPatterns.reset();
  ownedFlags.reset();
  loadedPatterns = std::make_unique<Pattern*[]>(slots);
  ownedFlags = std::make_unique<uint8_t[]>(slots);
  windowSlots = slots;
}
