/*
 * Tests the base PatternCollection: its dash-separated tags, who frees which pattern, and the
 * window of loaded patterns that slides over a larger file. Patterns that log their own
 * destruction make ownership visible, as each test compares the log with the patterns the
 * collection still owned. A fake file creates patterns on demand and records the ranges requested,
 * so paging can be checked without real input.
 */
#include "IscTestSupport.h"
#include "common/ThrownText.h"
#include "isc/ItemSetCollection.h"
#include "isc/PatternCollection.h"
#include "isc/PatternCollectionFile.h"

using isctest::MakeSet;
using testcommon::ThrownText;

namespace {

// A pattern that reports its destruction, to see exactly which patterns a collection frees.
class CountedPattern : public Pattern {
 public:
  explicit CountedPattern(std::vector<int>* deleted, int name) : deleted(deleted), name(name) {}
  ~CountedPattern() override { deleted->push_back(name); }
  // Clones get a name 100 higher, so the log tells a copy from its original: pattern 1 is logged
  // as 1 and its clone as 101.
  Pattern* Clone() const override { return new CountedPattern(deleted, name + 100); }

 private:
  // Borrowed from the test. Destructors write to it, so the vector has to be declared before the
  // collections and patterns that use it.
  std::vector<int>* deleted;
  int name;
};

Pattern** CountedArray(std::vector<int>* deleted, int count, int capacity) {
  // The parentheses set every slot to null, so slots from `count` up to `capacity` are empty
  // rather than indeterminate.
  Pattern** patterns = new Pattern*[capacity]();
  for (int i = 0; i < count; ++i) patterns[i] = new CountedPattern(deleted, i);
  return patterns;
}

TEST(PatternCollectionTag, ParseTag) {
  struct Case {
    const char* tag;
    bool valid;
    const char* parts[4];
  };
  // The first three dashes split the tag and the fourth part takes the rest, so "a-b-c-d-e" ends
  // in "d-e". A tag with fewer dashes or with an empty part is refused.
  const Case cases[] = {
      {"a-b-c-d", true, {"a", "b", "c", "d"}},
      {"a-b-c-d-e", true, {"a", "b", "c", "d-e"}},
      {"chess-tiles-1-u", true, {"chess", "tiles", "1", "u"}},
      {"a-b-c", false, {}},
      {"-b-c-d", false, {}},
      {"a--c-d", false, {}},
      {"a-b--d", false, {}},
      {"a-b-c-", false, {}},
      {"", false, {}},
      {"abcd", false, {}},
  };
  PatternCollection collection;
  for (const Case& c : cases) {
    // The marker value reveals whether a refused tag wrote to any output: all four must still read
    // "x" afterwards.
    std::string p1 = "x", p2 = "x", p3 = "x", p4 = "x";
    const std::string error = ThrownText([&] { collection.ParseTag(c.tag, p1, p2, p3, p4); });
    if (c.valid) {
      EXPECT_EQ(error, "(nothing thrown)") << c.tag;
      EXPECT_EQ(std::vector<std::string>({p1, p2, p3, p4}),
                std::vector<std::string>({c.parts[0], c.parts[1], c.parts[2], c.parts[3]}));
    } else {
      EXPECT_EQ(error, std::string("PatternCollection::ParseTag - Not a valid PatternCollectionn "
                                   "tag: ") + c.tag);
      EXPECT_EQ(p1 + p2 + p3 + p4, "xxxx") << "outputs touched for " << c.tag;
    }
  }
}

TEST(PatternCollectionTag, GetTag) {
  PatternCollection fresh;
  // Each part that has not been set shows up as "?".
  EXPECT_EQ(fresh.GetTag(), "?-?-?-?");
  fresh.SetDatabaseName("chess");
  fresh.SetTagPart4("x-y");
  EXPECT_EQ(fresh.GetTag(), "chess-?-?-x-y");

  struct Case {
    const char* database;
    uint32_t minSup;
    IscOrderType order;
    const char* tag;
  };
  // An item set collection builds its third part from minimum support and order code with no dash
  // between, so 7 and WeightDesc give "7jr". Minimum supports of 0 and 4294967295 count as unknown
  // and print "?".
  const Case cases[] = {{"chess", 1, UnknownOrder, "chess-tiles-1u"},
                        {"chess", 0, AreaDescLengthDesc, "chess-tiles-?al"},
                        {"m", 4294967295u, SupportDescLengthDesc, "m-tiles-?d"},
                        {"m", 12, NoOrder, "m-tiles-12u"},
                        {"m", 7, WeightDesc, "m-tiles-7jr"}};
  for (const Case& c : cases) {
    ItemSetCollection collection(nullptr, ItemSetTypeUint32);
    collection.SetDatabaseName(c.database);
    collection.SetPatternType("tiles");
    collection.SetMinSup(c.minSup);
    collection.SetIscOrder(c.order);
    EXPECT_EQ(collection.GetTag(), c.tag);
  }
}

TEST(PatternCollectionOwnership, DestructorFreesOwnedOnly) {
  std::vector<int> deleted;
  auto* collection = new PatternCollection();
  collection->SetNumPatterns(3);
  collection->SetLoadedPatterns(CountedArray(&deleted, 3, 5), 3, 5, 0);
  // Getting a loaded pattern hands its ownership to the caller, so the collection must not free
  // pattern 1.
  std::unique_ptr<Pattern> taken(collection->GetLoadedPattern(1));
  // Pattern 2 is taken and given back, which makes the collection its owner again. That is why it
  // appears in the log next to 0.
  collection->GetLoadedPattern(2);
  collection->ReturnLoadedPattern(2);
  delete collection;
  EXPECT_EQ(deleted, std::vector<int>({0, 2}));
  taken.reset();
  EXPECT_EQ(deleted, std::vector<int>({0, 2, 1}));
}

TEST(PatternCollectionOwnership, ClearAndSetAgain) {
  std::vector<int> deleted;
  PatternCollection collection;
  collection.SetNumPatterns(2);
  collection.SetLoadedPatterns(CountedArray(&deleted, 2, 2), 2, 2, 0);
  // A refused array stays the caller's.
  std::unique_ptr<Pattern*[]> refused(CountedArray(&deleted, 0, 1));
  // Loaded patterns have to be cleared before a new array is accepted. After the refusal `refused`
  // still frees the array.
  EXPECT_EQ(ThrownText([&] { collection.SetLoadedPatterns(refused.get(), 0, 1, 0); }),
            "PatternCollection::SetLoadedPatterns - Eerst je zooi opruimen, gozert.");
  std::unique_ptr<Pattern> kept(collection.GetLoadedPattern(0));
  // Frees the patterns still owned, here only 1, and resets count and capacity to 0, after which
  // the next array is accepted.
  collection.ClearLoadedPatterns(true);
  EXPECT_EQ(deleted, std::vector<int>({1}));
  EXPECT_EQ(collection.GetNumLoadedPatterns(), 0u);
  EXPECT_EQ(collection.GetLoadCapacity(), 0u);
  // The last argument is the index, within the whole collection, of the pattern in slot 0.
  collection.SetLoadedPatterns(CountedArray(&deleted, 1, 1), 1, 1, 7);
  EXPECT_EQ(collection.GetWindowStart(), 7u);
}

TEST(PatternCollectionOwnership, CloneIsDeepAndOwnsItsCopies) {
  std::vector<int> deleted;
  auto* original = new PatternCollection();
  original->SetNumPatterns(3);
  original->SetTagPart3("three");
  original->SetLoadedPatterns(CountedArray(&deleted, 3, 4), 3, 4, 0);
  std::unique_ptr<Pattern> taken(original->GetLoadedPattern(0));
  // Cloned while pattern 0 is handed out. The original later frees just 1 and 2, but the copy
  // holds its own clone of all three.
  std::unique_ptr<PatternCollection> copy(original->Clone());
  EXPECT_EQ(copy->GetTagPart3(), "three");
  EXPECT_EQ(copy->GetLoadCapacity(), 4u);
  EXPECT_NE(copy->GetLoadedPatterns()[1], original->GetLoadedPatterns()[1]);
  delete original;
  EXPECT_EQ(deleted, std::vector<int>({1, 2}));
  deleted.clear();
  // Clones of handed-out patterns have no other holder: the copy frees all three.
  copy.reset();
  EXPECT_EQ(deleted, std::vector<int>({100, 101, 102}));
}

TEST(PatternCollectionWindow, IndexChecks) {
  std::vector<int> deleted;
  PatternCollection collection;
  const std::string prefix = "PatternCollection::GetLoadedPattern - ";
  EXPECT_EQ(ThrownText([&] { collection.GetLoadedPattern(0); }), prefix + "No Patterns loaded.");
  collection.SetNumPatterns(10);
  EXPECT_EQ(ThrownText([&] { collection.ReturnLoadedPattern(3); }),
            "PatternCollection::ReturnLoadedPattern - No Patterns loaded.");
  collection.SetLoadedPatterns(CountedArray(&deleted, 3, 3), 3, 3, 4);  // indexes 4..6
  struct Case {
    uint64_t index;
    const char* message;
  };
  // The total is checked before the window: index 10 also lies beyond the window, yet the message
  // names the number of patterns. With three patterns from index 4, index 7 is the first one past
  // the end and 6 the last valid one.
  const Case cases[] = {
      {10, "Unable to return Pattern with index larger than number of patterns."},
      {3, "Unable to return Pattern with index lower than currently loaded."},
      {7, "Unable to return Pattern with index larger than number of loaded patterns."},
      {6, nullptr},
  };
  for (const Case& c : cases) {
    std::string error = ThrownText([&] { collection.GetLoadedPattern(c.index); });
    EXPECT_EQ(error, c.message ? prefix + c.message : "(nothing thrown)") << c.index;
    // A successful call made the caller the owner, and the lambda dropped the pointer, so the
    // pattern is returned for the collection to free.
    if (!c.message) collection.ReturnLoadedPattern(c.index);
  }
}

// Serves pattern i as a CountedPattern named i and records the ranges asked for.
class FakePatternFile : public PatternCollectionFile {
 public:
  explicit FakePatternFile(std::vector<int>* deleted) : deleted(deleted) {}
  Pattern* ReadPattern(uint64_t index) override {
    return new CountedPattern(deleted, static_cast<int>(index));
  }
  void ReadPatterns(Pattern** patterns, uint32_t, uint64_t from, uint64_t to) override {
    ranges.emplace_back(from, to);
    // The range excludes `to`, and slots count from the start of the range: asking for 4 to 8
    // fills slots 0 to 3.
    for (uint64_t i = from; i < to; ++i) patterns[i - from] = ReadPattern(i);
  }
  void ReadPatterns(PatternCollection*, uint64_t, uint64_t) override {}
  void WritePatterns(Pattern**, uint32_t) override {}
  void WritePatternCollection(PatternCollection*, const std::string&) override {}

  std::vector<std::pair<uint64_t, uint64_t>> ranges;

 private:
  std::vector<int>* deleted;
};

// Gives the collection a file to page through by setting the inherited pointer. The test keeps the
// file on its stack, declared before the collection so that it outlives it.
class FilePagedCollection : public PatternCollection {
 public:
  explicit FilePagedCollection(PatternCollectionFile* file) { patternFile = file; }
};

TEST(PatternCollectionWindow, PagingThroughAFile) {
  std::vector<int> deleted;
  FakePatternFile file(&deleted);
  FilePagedCollection collection(&file);
  collection.SetNumPatterns(10);
  // No window yet: the file answers directly and nothing is loaded.
  std::unique_ptr<Pattern> direct(collection.GetPattern(8));
  EXPECT_EQ(collection.GetNumLoadedPatterns(), 0u);
  // Sets the window size used for later paging: four patterns.
  collection.LoadPatterns(0, 4);
  std::unique_ptr<Pattern> inWindow(collection.GetPattern(2));
  // Outside the window: the aligned window of loadCapacity patterns around it is loaded.
  std::unique_ptr<Pattern> paged(collection.GetPattern(5));
  // Index 5 falls in the block starting at 5 / 4 * 4 = 4, so the second range is 4 to 8. The
  // direct read of pattern 8 leaves no range because it used ReadPattern.
  EXPECT_EQ(file.ranges, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 4}, {4, 8}}));
  EXPECT_EQ(collection.GetWindowStart(), 4u);
  // Paging only goes forward: an index before the current window is an error, not a reason to load
  // an earlier block.
  EXPECT_EQ(ThrownText([&] { collection.GetPattern(3); }),
            "PatternCollection::GetPattern - Unable to return Pattern with index lower than "
            "currently loaded.");
  // 2^32 patterns are one more than a 32-bit count can hold. The request is refused before the
  // current window is released, as the log below shows no pattern from 4 to 7.
  EXPECT_EQ(ThrownText([&] { collection.LoadPatterns(0, 1ULL << 32); }),
            "PatternCollection::LoadPatterns - Unable to load more than 4 billion Patterns into "
            "memory.");
  // The refill freed the first window's owned patterns, not the one handed out.
  EXPECT_EQ(deleted, std::vector<int>({0, 1, 3}));
}

TEST(PatternCollectionWindow, PagingWithoutFile) {
  PatternCollection collection;
  // A total above 32 bits shows that indexes are handled as 64-bit values.
  collection.SetNumPatterns(1ULL << 33);
  EXPECT_EQ(ThrownText([&] { collection.LoadPatterns(0, 4); }),
            "PatternCollection::LoadPatterns - Cant read Patterns out of thin air...");
  // The index is checked before the file: 2^33 equals the total and is out of range, whereas index
  // 0 is valid and fails for want of a file.
  EXPECT_EQ(ThrownText([&] { collection.GetPattern(1ULL << 33); }),
            "PatternCollection::GetPattern - Unable to return Pattern with index larger than "
            "number of patterns.");
  EXPECT_EQ(ThrownText([&] { collection.GetPattern(0); }),
            "PatternCollection::GetPattern - Cant read Patterns out of thin air...");
}

}  // namespace
