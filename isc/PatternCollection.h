#pragma once
#include <cstdint>
#include <memory>
#include <string>

class Pattern;
class PatternCollectionFile;

// A collection of patterns: the total count, a window of loaded patterns with per-slot
// ownership, and a four-part name (its tag).
class PatternCollection {
 public:
  PatternCollection() = default;
  // Deep copy: the loaded patterns are cloned; the pattern file is not shared.
  PatternCollection(const PatternCollection& other);
  PatternCollection& operator=(const PatternCollection&) = delete;
  virtual ~PatternCollection();

  virtual PatternCollection* Clone() const;
  virtual std::string GetTag() const;
  // Splits "a-b-c-d" into its parts; the fourth part may itself contain "-".
  virtual void ParseTag(const std::string& tag, std::string& part1, std::string& part2,
                        std::string& part3, std::string& part4) const;
  virtual std::string GetDatabaseName() const { return databaseName; }
  virtual void SetDatabaseName(const std::string& value) { databaseName = value; }
  virtual std::string GetPatternType() const { return patternType; }
  virtual void SetPatternType(const std::string& value) { patternType = value; }
  virtual std::string GetTagPart3() const { return tagPart3; }
  virtual void SetTagPart3(const std::string& value) { tagPart3 = value; }
  virtual std::string GetTagPart4() const { return tagPart4; }
  virtual void SetTagPart4(std::string value) { tagPart4 = std::move(value); }
  virtual uint64_t GetNumPatterns() const { return numPatterns; }
  virtual uint64_t SetNumPatterns(uint64_t value) { return numPatterns = value; }
  virtual Pattern* GetPattern(uint64_t index);
  virtual void LoadPatterns(uint64_t from, uint64_t to);
  // Hands the pattern over: the collection no longer deletes it.
  virtual Pattern* GetLoadedPattern(uint64_t index);
  // Takes the pattern in that slot back into the collection's care.
  virtual void ReturnLoadedPattern(uint64_t index);
  virtual Pattern** GetLoadedPatterns() const { return loadedPatterns.get(); }
  // Adopts `patterns` (new[]-allocated, `capacity` slots) and owns its first `count` patterns.
  virtual void SetLoadedPatterns(Pattern** patterns, uint32_t count, uint32_t capacity,
                                 uint64_t first);
  virtual uint32_t GetNumLoadedPatterns() const { return numLoaded; }
  virtual uint32_t GetLoadCapacity() const { return loadCapacity; }
  virtual void SetLoadCapacity(uint32_t value) { loadCapacity = value; }

  void ClearLoadedPatterns(bool deleteOwned);
  uint64_t GetWindowStart() const { return windowStart; }
  bool OwnsLoadedPattern(uint32_t slot) const { return ownedFlags != nullptr && ownedFlags[slot]; }

 protected:
  // Throws the first failing window check for `index`, naming `operation`.
  void CheckLoadedIndex(uint64_t index, const char* operation) const;
  void DeleteOwnedPatterns();
  // Frees both arrays and allocates `slots` fresh ones (flags 0).
  void AllocateWindow(uint32_t slots);

  std::string databaseName = "?";
  std::string patternType = "?";
  std::string tagPart3 = "?";
  std::string tagPart4 = "?";
  uint64_t numPatterns = 0;
  uint32_t numLoaded = 0;
  std::unique_ptr<Pattern*[]> loadedPatterns;
  std::unique_ptr<uint8_t[]> ownedFlags;
  uint64_t windowStart = 0;
  uint32_t loadCapacity = 0;
  PatternCollectionFile* patternFile = nullptr;
  // Slots actually allocated: SetLoadCapacity may change the refill size of a window that
  // already exists.
  uint32_t windowSlots = 0;
};
