/*
 * Tests the merging of sorted chunk files of item sets into one collection file, and the naming,
 * saving and opening of such files. The fixture makes pseudo-random item sets, writes them as
 * numbered chunks into a temporary folder, runs the merge and reads the result back as SetKey
 * values to compare with what was stored. Budgets are fixed at a few item sets, so small inputs
 * already reach the refilling paths. Three chunks go straight to the final pass, while 21 or 45
 * are first merged in pairs. Standard output is captured around each merge because progress is
 * printed there.
 */
#include <algorithm>
#include <filesystem>
#include <optional>

#include "IscTestSupport.h"
#include "common/FileText.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "common/LockedFolder.h"
#include "db/Database.h"
#include "isc/BinaryQelIscFile.h"
#include "isc/ItemSetCollection.h"
#include "isc/ItemSetOrder.h"
#include "isc/MemoryBudget.h"
#include "isc/QelIscFile.h"
#include "support/Verbosity.h"

using namespace isctest;
using testcommon::ThrownText;

namespace {

// uint16 sets of at most 4 items: 2 x 4 + 88 bytes each, plus 6 for the merge.
constexpr uint64_t kMergeCost = 102;

// GoogleTest builds a new fixture for each test, so every test starts from the same generator
// state, the same first id and its own temporary folder. Within one test these carry on from call
// to call, so adding a RandomSets call changes the sets that later calls return.
class ChunkMergeTest : public ::testing::Test {
 protected:
  // The type and the maximum length must agree with kMergeCost. With a maximum length of 5, one
  // set would cost 2 x 5 + 88 + 6 = 104 bytes, and budgets written as multiples of 102 would no
  // longer hold the stated number of sets.
  void SetUp() override {
    database.SetItemSetType(ItemSetTypeUint16);
    database.SetMaxSetLength(4);
    database.SetAlphabetSize(16);
  }

  // Item sets whose number of occurrences is unique, so that ties in order "d" stay
  // distinguishable in the merged file.
  std::vector<SetKey> RandomSets(uint32_t count) {
    std::vector<SetKey> sets;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t length = 1 + Next() % 4;
      std::vector<uint32_t> items;
      // Duplicates are drawn again. The loop ends because at most 4 different items are wanted out
      // of the 6 values 0 to 5.
      while (items.size() < length) {
        const uint32_t item = Next() % 6;
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
      }
      // Items are drawn in any order, such as 4 before 1. Sorting gives each set a single form, so
      // a key made here can equal one read back from a file.
      std::sort(items.begin(), items.end());
      // Only three supports and four lengths exist, so ties in the sort order are frequent, while
      // the running id keeps the tied sets apart.
      sets.push_back({items, 1 + Next() % 3, nextId++});
    }
    return sets;
  }

  static std::unique_ptr<ItemSet> Build(const SetKey& key) {
    return std::unique_ptr<ItemSet>(
        MakeSet(ItemSetTypeUint16, key.items, key.support, key.occurrences));
  }

  // Uses the library's own comparison on temporary sets, which live until the full expression
  // ends. Two sets that tie give false both ways round, as std::stable_sort requires and as the
  // order check in the pairwise test relies on.
  static bool Before(const SetKey& a, const SetKey& b) {
    return ItemSetComesBefore(Build(a).get(), Build(b).get(), SupportDescLengthDesc);
  }

  // Saves `sets` as chunk `index` of base name `name` in `dir`, sorted in order "d" unless
  // `sort` is false; returns them in the order stored.
  std::vector<SetKey> SaveChunk(const std::string& name, uint32_t index, std::vector<SetKey> sets,
                                bool sort = true) {
    VerbosityGuard quiet(1);
    std::vector<ItemSet*> built;
    // The collection works on raw pointers, so each set is released from its unique_ptr here;
    // keeping the owner would destroy the set at the end of this statement.
    for (const SetKey& key : sets) built.push_back(Build(key).release());
    ItemSetCollection collection(&database, ItemSetTypeUnknown);
    collection.SetLoadedItemSets(NewArray(built), static_cast<uint32_t>(built.size()));
    collection.SetNumPatterns(built.size());
    // SaveChunk throws when the minimum support or the maximum length is not set, as
    // SaveChunkRefusals shows, so both are given before saving.
    collection.SetMinSup(1);
    collection.SetMaxSetLength(4);
    // Support and occurrences are stored as two numbers, such as (3,17). With a single number the
    // unique occurrences would be lost and tied sets could not be told apart after the merge.
    collection.SetHasSepNumRows(true);
    collection.SetIscOrder(SupportDescLengthDesc);
    if (sort) collection.Sort(SupportDescLengthDesc);
    ItemSetCollection::SaveChunk(&collection, dir.Dir() + name, index, IscFileType::Qel);
    // The keys are taken from the collection after sorting, not from the argument, so callers
    // learn the stored order and can predict which of two tied sets comes first.
    std::vector<SetKey> stored;
    for (uint32_t i = 0; i < collection.GetNumLoadedPatterns(); ++i)
      stored.push_back(KeyOf(collection.GetLoadedItemSetAt(i)));
    return stored;
  }

  void Merge(const std::string& name, uint32_t numChunks) {
    MergeIn(dir.Dir(), dir.Dir(), name, numChunks);
  }

  // Takes the two folders separately so that tests can make one of them fail, or pass a path
  // without its trailing separator. Chunks and result both use the text format here.
  void MergeIn(const std::string& chunkDir, const std::string& outDir, const std::string& name,
               uint32_t numChunks) {
    ItemSetCollection::MergeChunks(chunkDir, outDir, name, numChunks, IscFileType::Qel,
                                   &database, ItemSetTypeUint16, IscFileType::Qel);
  }

  // Loads the whole merged file. The count from the header goes to `declared` and the sets really
  // loaded are returned, so a test can check one against the other. An empty `folder` stands for
  // the fixture's own.
  std::vector<SetKey> ReadMerged(const std::string& name, uint64_t* declared = nullptr,
                                 const std::string& folder = "") {
    std::unique_ptr<ItemSetCollection> merged(ItemSetCollection::OpenItemSetCollection(
        name, folder.empty() ? dir.Dir() : folder, &database, true, IscFileType::Unknown));
    if (declared) *declared = merged->GetNumPatterns();
    std::vector<SetKey> keys;
    for (uint32_t i = 0; i < merged->GetNumLoadedPatterns(); ++i)
      keys.push_back(KeyOf(merged->GetLoadedItemSetAt(i)));
    return keys;
  }

  // A linear congruential generator whose unsigned arithmetic wraps modulo 2^32. The upper 16 bits
  // are returned, giving 0 to 65535, because the low bits of such a generator repeat after short
  // periods and the callers take small remainders.
  uint32_t Next() {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  }

  uint32_t state = 7;
  uint32_t nextId = 1;
  Database database;
  testcommon::TempDir dir;
};

TEST_F(ChunkMergeTest, FinalPassMergesSortedChunks) {
  // Room for 8 item sets: refills and output buffer of 2 each, so every path refills often.
  MemoryBudget::FixedScope budget(8 * kMergeCost);
  std::vector<SetKey> all;
  // The chunks hold 9, 10 and 11 sets, 30 in all against room for 8, and their unequal lengths
  // make them run out at different moments.
  for (uint32_t c = 0; c < 3; ++c) {
    std::vector<SetKey> stored = SaveChunk("run.isc", c, RandomSets(9 + c));
    all.insert(all.end(), stored.begin(), stored.end());
  }
  testing::internal::CaptureStdout();
  Merge("run.isc", 3);
  const std::string output = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the very start, so this line has to be
  // the first thing printed.
  EXPECT_EQ(output.rfind(" * Merging:\t\t3 chunks into one LomIscFile (0%)\r", 0), 0u);
  EXPECT_NE(output.find(" * Merging:\t\tMerged 3 chunks into one LomIscFile.\t\t"),
            std::string::npos);
  // The result is the only entry left, which also shows that the three chunk files were deleted.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>({"run.isc"}));
  // Ties go to the earliest chunk: a stable sort of the chunks one after another.
  std::stable_sort(all.begin(), all.end(), Before);
  uint64_t declared = 0;
  EXPECT_EQ(ReadMerged("run.isc", &declared), all);
  EXPECT_EQ(declared, all.size());
}

TEST_F(ChunkMergeTest, SingleChunkIsCopiedInItsOrder) {
  // Room for 3 sets against the 7 in the chunk, so the copy cannot hold them all at once.
  MemoryBudget::FixedScope budget(3 * kMergeCost);
  // Passing false leaves the sets in random order. A merge that sorted its only chunk, or refused
  // it as unsorted, would fail the comparison below.
  const std::vector<SetKey> stored = SaveChunk("one.isc", 0, RandomSets(7), false);
  testing::internal::CaptureStdout();
  Merge("one.isc", 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadMerged("one.isc"), stored);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>({"one.isc"}));
}

TEST_F(ChunkMergeTest, PairwisePassesAboveTwentyChunks) {
  struct Case {
    uint32_t numChunks;
    std::vector<const char*> passLines;
  };
  // Each pairwise pass halves the number of chunks, rounding up because an odd one is carried
  // along: 21 becomes 11, and 45 becomes 23 and then 12. At 11 or 12 the final pass takes over.
  const Case cases[] = {
      {21, {" * Merging:\t\t 21 chunks into 11 (0%)\t\t\r",
            " * Merging:\t\t21 chunks merged into 11.\t\t\r",
            " * Merging:\t\t11 chunks into one LomIscFile (0%)\r"}},
      {45, {" * Merging:\t\t 45 chunks into 23 (0%)\t\t\r",
            " * Merging:\t\t 23 chunks into 12 (0%)\t\t\r",
            " * Merging:\t\t12 chunks into one LomIscFile (0%)\r"}},
  };
  for (const Case& c : cases) {
    MemoryBudget::FixedScope budget(6 * kMergeCost);
    // Built from a named count: "p" + to_string(...) trips a false -Wrestrict in GCC 12.
    const std::string count = std::to_string(c.numChunks);
    const std::string name = "p" + count + ".isc";
    std::vector<SetKey> all;
    // Chunks 0 and 1 share an item set that differs only in its number of occurrences.
    const SetKey twinA{{1, 2}, 99, 1000000}, twinB{{1, 2}, 99, 1000001};
    for (uint32_t k = 0; k < c.numChunks; ++k) {
      // Every third chunk is empty, so pairs with an empty side occur as well: chunks 0 to 3 get
      // 1, 2, 0 and 4 random sets.
      std::vector<SetKey> sets = RandomSets(k % 3 == 2 ? 0 : 1 + k % 4);
      // Support 99 is far above the random 1 to 3, so the twins lead their chunks. Chunks 0 and 1
      // form the first pair, so the two sets meet directly in the first pass.
      if (k == 0) sets.push_back(twinA);
      if (k == 1) sets.push_back(twinB);
      std::vector<SetKey> stored = SaveChunk(name, k, sets);
      all.insert(all.end(), stored.begin(), stored.end());
    }
    testing::internal::CaptureStdout();
    Merge(name, c.numChunks);
    const std::string output = testing::internal::GetCapturedStdout();
    size_t at = 0;
    for (const char* line : c.passLines) {
      // Each search starts where the previous line was found, so the lines must appear in this
      // order. After a miss the start is npos and the remaining searches fail too.
      at = output.find(line, at);
      EXPECT_NE(at, std::string::npos) << c.numChunks << ": " << line;
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>({name})) << c.numChunks;
    uint64_t declared = 0;
    const std::vector<SetKey> merged = ReadMerged(name, &declared);
    EXPECT_EQ(declared, all.size());
    // Asks whether a later set belongs strictly before its predecessor, so neighbours that tie are
    // accepted in either order.
    for (size_t i = 1; i < merged.size(); ++i)
      EXPECT_FALSE(Before(merged[i], merged[i - 1])) << c.numChunks << " out of order at " << i;
    // Pairwise passes do not keep ties in chunk order, so the exact sequence is not predicted.
    // Sorting copies of both sides compares only which sets are present and how often.
    std::vector<SetKey> expected = all, got = merged;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << c.numChunks;
    // Of two equal item sets in a pair, the second chunk's goes first.
    const auto a = std::find(merged.begin(), merged.end(), twinA);
    const auto b = std::find(merged.begin(), merged.end(), twinB);
    EXPECT_TRUE(b < a) << c.numChunks;
    std::filesystem::remove(dir.File(name));
  }
}

TEST_F(ChunkMergeTest, RefusedMerges) {
  struct Case {
    const char* name;
    uint32_t numChunks;
    uint64_t budget;
    // Index of the chunk file to delete before merging, or -1 to keep them all.
    int missingChunk;
    std::string error;
  };
  // The budgets lie just below the cost of one set, 102 - 1 = 101 bytes, and at zero. Both the
  // final and the pairwise path must refuse them with the same wording.
  const Case cases[] = {
      {"budget of nothing, final", 3, kMergeCost - 1, -1,
       "ItemSetCollection::MergeChunks - A memory budget of 101 bytes leaves no room for one item "
       "set of 102 bytes."},
      {"budget of nothing, pairwise", 21, 0, -1,
       "ItemSetCollection::MergeChunks - A memory budget of 0 bytes leaves no room for one item set "
       "of 102 bytes."},
      {"missing chunk, pairwise", 21, 100 * kMergeCost, 6,
       "ItemSetCollection::MergeChunks - Chunk file does not exist: "},
      {"no chunks", 0, 100 * kMergeCost, -1, "ItemSetCollection::MergeChunks - No chunks to merge."},
  };
  for (const Case& c : cases) {
    MemoryBudget::FixedScope budget(c.budget);
    const std::string name = "r.isc";
    for (uint32_t k = 0; k < c.numChunks; ++k) SaveChunk(name, k, RandomSets(2));
    std::string expected = c.error;
    if (c.missingChunk >= 0) {
      // The error ends with the full path of the absent chunk, so the expected text is completed
      // only once the temporary folder is known.
      const std::string path = dir.Dir() + ItemSetCollection::ChunkFileName(name, c.missingChunk);
      std::filesystem::remove(path);
      expected += path;
    }
    // The listing is taken after the chunk was removed. Chunk 6 belongs to the fourth pair, so an
    // unchanged listing afterwards means that the absence was noticed before the three earlier
    // pairs were merged and deleted.
    const std::vector<std::string> before = dir.Entries();
    testing::internal::CaptureStdout();
    const std::string error = ThrownText([&] { Merge(name, c.numChunks); });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, expected) << c.name;
    // Nothing merged, nothing removed.
    EXPECT_EQ(dir.Entries(), before) << c.name;
    // All cases share one name and folder; chunks left by a case with 21 would still be there for
    // the next one.
    for (const std::string& entry : before) std::filesystem::remove(dir.File(entry));
  }
}

TEST_F(ChunkMergeTest, ChunkNamesAnyWidth) {
  // The index is written without padding or truncation, a folder in front of the name is kept, and
  // the second check uses the largest uint32. Chunks are marked with c and intermediates with d,
  // so the two never share a name.
  EXPECT_EQ(ItemSetCollection::ChunkFileName("d/run.isc", 1234567), "d/run.isc-c1234567.isc-tmp");
  EXPECT_EQ(ItemSetCollection::IntermediateFileName("run.bisc", 4294967295u),
            "run.bisc-d4294967295.isc-tmp");
  SaveChunk("w.isc", 123456, RandomSets(1));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>({"w.isc-c123456.isc-tmp"}));
}

TEST_F(ChunkMergeTest, SaveChunkRefusals) {
  // Builds a collection of one set in which the length or the support can be withheld. A set being
  // loaded is not enough: SaveChunk wants the values to have been set, and a minimum support of 0
  // counts as not set.
  auto collection = [](bool maxLength, uint32_t minSup) {
    auto c = std::make_unique<ItemSetCollection>(nullptr, ItemSetTypeUint16);
    c->SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint16, {1}, 1, 0)}), 1);
    if (maxLength) c->SetMaxSetLength(1);
    c->SetMinSup(minSup);
    return c;
  };
  struct Case {
    bool maxLength;
    uint32_t minSup;
    IscFileType type;
    std::string error;
  };
  // The last two cases supply both values, so they get past SaveChunk's own checks and reach the
  // refusal of the chosen file format.
  const Case cases[] = {
      {false, 1, IscFileType::Qel,
       "ItemSetCollection::SaveChunk - Original ItemSetCollection does not have required "
       "MaxSetLength."},
      {true, 0, IscFileType::Qel,
       "ItemSetCollection::SaveChunk - Original ItemSetCollection does not have required MinSup."},
      {true, 1, IscFileType::BinaryQel,
       "BinaryQelIscFile::WriteLoadedItemSetCollection - We drop this shizzle like it's hot."},
      {true, 1, IscFileType::Fimi,
       "FimiIscFile::WriteLoadedItemSetCollection - You can't write FIMI ItemSetCollections."},
  };
  for (const Case& c : cases) {
    auto chunked = collection(c.maxLength, c.minSup);
    EXPECT_EQ(ThrownText([&] {
                ItemSetCollection::SaveChunk(chunked.get(), dir.Dir() + "s", 0, c.type);
              }),
              c.error);
  }
}

TEST_F(ChunkMergeTest, OpenItemSetCollectionByNameAndType) {
  std::filesystem::create_directory(dir.File("out"));
  testcommon::WriteText(dir.File("out/run.isc"),
                     "qel-pc-fis-1.3\nmi: numSets=1 maxLen=1 abLen=4\n1: 3 (2)\n");
  testcommon::WriteText(dir.File("out/run.isc-tmp"),
                     "qel-pc-fis-1.3\nmi: numSets=1 maxLen=1 abLen=4\n1: 3 (2)\n");
  {
    // The inner block destroys the writer and its source before the cases below open the binary
    // file.
    ItemSetCollection source(nullptr, ItemSetTypeUint16);
    source.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint16, {3}, 2, 2)}), 1);
    source.SetNumPatterns(1);
    BinaryQelIscFile binary;
    binary.WriteItemSetCollection(&source, dir.File("out/run.bisc"));
  }
  struct Case {
    std::string name, directory;
    IscFileType type;
    IscFileType opened;  // Unknown: an error is expected
    std::string error;
  };
  const std::string out = dir.File("out");
  // With an unknown type the extension decides, and a bare name such as "run" becomes run.isc. A
  // given type picks the extension instead, so "run" opens run.bisc, and it also allows a name
  // like run.isc-tmp whose ending says nothing. The type is not corrected from the content: a
  // binary file opened as text is refused by its header.
  const Case cases[] = {
      {"run", out, IscFileType::Unknown, IscFileType::Qel, ""},
      {"run.bisc", out, IscFileType::Unknown, IscFileType::BinaryQel, ""},
      {out + "/run.bisc", "", IscFileType::Unknown, IscFileType::BinaryQel, ""},
      {"run", out + "/", IscFileType::BinaryQel, IscFileType::BinaryQel, ""},
      {"run.isc-tmp", out, IscFileType::Qel, IscFileType::Qel, ""},
      {"run.isc-tmp", out, IscFileType::Unknown, IscFileType::Unknown,
       "ItemSetCollection::OpenItemSetCollection - Unknown itemset collection encoding."},
      {"none", out, IscFileType::Unknown, IscFileType::Unknown,
       "ItemSetCollection::OpenItemSetCollection - Item Set Collection file does not seem to "
       "exist: " + out + "/none.isc"},
      {"run.bisc", out, IscFileType::Qel, IscFileType::Unknown,
       "QelIscFile::ReadFileHeader - Can only read lomfis files."},
  };
  for (const Case& c : cases) {
    // Stays null when the call throws, which the unique_ptr below accepts; when it succeeds, that
    // owner frees the collection however the iteration ends.
    ItemSetCollection* opened = nullptr;
    const std::string error = ThrownText([&] {
      opened = ItemSetCollection::OpenItemSetCollection(c.name, c.directory, &database, false,
                                                        c.type);
    });
    std::unique_ptr<ItemSetCollection> owned(opened);
    if (c.opened == IscFileType::Unknown) {
      EXPECT_EQ(error, c.error) << c.name;
      continue;
    }
    ASSERT_NE(opened, nullptr) << c.name << ": " << error;
    EXPECT_EQ(opened->GetIscFile()->GetType(), c.opened) << c.name;
    std::unique_ptr<ItemSet> itemSet(opened->GetNextItemSet());
    // The text files give one number, (2), which is read as both the support and the occurrences,
    // so text and binary files yield the same key.
    EXPECT_EQ(KeyOf(itemSet.get()), (SetKey{{3}, 2, 2})) << c.name;
  }
}

// Chunk and output folders given without a trailing separator are joined like any other.
TEST_F(ChunkMergeTest, FoldersWithoutTrailingSeparator) {
  // Three chunks need only the final pass; 21 also run a pairwise pass, which has to build
  // intermediate paths in the output folder.
  for (uint32_t numChunks : {3u, 21u}) {
    MemoryBudget::FixedScope budget(20 * kMergeCost);
    std::vector<SetKey> all;
    for (uint32_t k = 0; k < numChunks; ++k) {
      std::vector<SetKey> stored = SaveChunk("run.isc", k, RandomSets(2));
      all.insert(all.end(), stored.begin(), stored.end());
    }
    testing::internal::CaptureStdout();
    const std::string error = ThrownText([&] { MergeIn(dir.Path(), dir.Path(), "run.isc", numChunks); });
    testing::internal::GetCapturedStdout();
    // ThrownText returns this text when the call ends without an exception.
    EXPECT_EQ(error, "(nothing thrown)") << numChunks;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>({"run.isc"})) << numChunks;
    uint64_t declared = 0;
    EXPECT_EQ(ReadMerged("run.isc", &declared).size(), all.size()) << numChunks;
    EXPECT_EQ(declared, all.size()) << numChunks;
    std::filesystem::remove(dir.File("run.isc"));
  }
}

// A pair's unreadable item set is reported and passed over; the header counts what the
// merged file really holds, so it reads back whole.
TEST_F(ChunkMergeTest, UnreadableItemSetInAPairLeavesATrueCount) {
  MemoryBudget::FixedScope budget(20 * kMergeCost);
  std::vector<SetKey> all;
  for (uint32_t k = 0; k < 21; ++k) {
    std::vector<SetKey> stored = SaveChunk("bad.isc", k, RandomSets(2));
    all.insert(all.end(), stored.begin(), stored.end());
  }
  // The first item set of chunk 4 becomes longer than its header allows.
  const std::string chunk = dir.File(ItemSetCollection::ChunkFileName("bad.isc", 4));
  std::vector<std::string> lines = testcommon::ReadLines(chunk);
  // Two header lines and two item sets. This makes sure that lines[2] below is the chunk's first
  // set.
  ASSERT_EQ(lines.size(), 4u);
  lines[2] = "9: 1 2 3 4 5 6 7 8 9 (1,1)";
  testcommon::WriteText(chunk, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n");
  // Each chunk adds 2 sets, so the first set of chunk 4 is at index 4 x 2 = 8. It is dropped from
  // the expectation, leaving 42 - 1 = 41 sets.
  all.erase(all.begin() + 8);

  testing::internal::CaptureStdout();
  Merge("bad.isc", 21);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find(" ! MergeChunks -- Error reading the "), std::string::npos) << output;
  EXPECT_NE(output.find("itemset from chunk bad.isc-c4.isc-tmp"), std::string::npos) << output;
  EXPECT_EQ(dir.Entries(), std::vector<std::string>({"bad.isc"}));
  uint64_t declared = 0;
  std::vector<SetKey> merged = ReadMerged("bad.isc", &declared);
  EXPECT_EQ(declared, all.size());
  std::sort(merged.begin(), merged.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(merged, all);
}

// A chunk file that cannot be deleted or an intermediate that cannot take its next name would
// let a later pass merge the wrong files: the merge stops with one error. The final pass
// deletes its chunks only once the result is complete, so there the result stays.
TEST_F(ChunkMergeTest, FailedCleanUpOrMoveEndsTheMerge) {
  struct Case {
    const char* name;
    uint32_t numChunks;
    // True locks the chunk folder so that deletion fails; false puts a stray file in the output
    // folder under the name of chunk 0.
    bool blockDelete;
    bool resultWritten;
    std::string error;
  };
  const Case cases[] = {
      {"final pass, undeletable chunk", 3, true, true,
       "ItemSetCollection::MergeChunks - Unable to clean up temporary chunk file."},
      {"pairwise pass, undeletable chunk", 21, true, false,
       "ItemSetCollection::MergeChunks - Unable to clean up temporary chunk file."},
      {"pairwise pass, a stray file where a chunk moves to", 21, false, false,
       "ItemSetCollection::MergeChunks - Unable to move temporary chunk file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBudget::FixedScope budget(20 * kMergeCost);
    std::filesystem::create_directories(dir.File("chunks"));
    std::filesystem::create_directories(dir.File("out"));
    std::vector<SetKey> all;
    for (uint32_t k = 0; k < c.numChunks; ++k) {
      std::vector<SetKey> stored = SaveChunk("chunks/m.isc", k, RandomSets(2));
      all.insert(all.end(), stored.begin(), stored.end());
    }
    const std::string first = dir.File("chunks/" + ItemSetCollection::ChunkFileName("m.isc", 0));
    if (!c.blockDelete)
      testcommon::WriteText(dir.File("out/" + ItemSetCollection::ChunkFileName("m.isc", 0)),
                            "a stray file\n");
    std::string error;
    {
      // The optional keeps the lock for this block only. It must be gone before the folders are
      // removed at the end of the iteration, and the case with the stray file never takes it.
      std::optional<testcommon::LockedFolder> locked;
      if (c.blockDelete) locked.emplace(dir.File("chunks"));
      // Some environments cannot enforce the lock. The merge would then succeed, so the whole test
      // is skipped rather than failed.
      if (locked && !locked->Active()) GTEST_SKIP() << "no folder can be locked here";
      testing::internal::CaptureStdout();
      error = ThrownText([&] { MergeIn(dir.File("chunks"), dir.File("out"), "m.isc", c.numChunks); });
      testing::internal::GetCapturedStdout();
    }
    // Only the beginning is compared, because the message about a failed move goes on after the
    // expected text.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    if (c.resultWritten) {
      EXPECT_EQ(ReadMerged("m.isc", nullptr, dir.File("out")).size(), all.size());
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.File("out/m.isc")));
    }
    if (c.blockDelete) {
      // The first chunk is still there, so the lock really did prevent its deletion.
      EXPECT_TRUE(std::filesystem::exists(first));
    }
    std::filesystem::remove_all(dir.File("chunks"));
    std::filesystem::remove_all(dir.File("out"));
  }
}

}  // namespace
