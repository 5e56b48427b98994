/*
 * Exercises ItemSetCollection in three situations: as a holder of metadata, as a window that
 * refills itself from a file, and as a purely in-memory list with no file behind it. The paging
 * tests share a fixture that writes a ten-set text file and opens it, then pull sets through
 * GetNextItemSet or LoadItemSets. A set that was handed out belongs to the caller, which is why
 * the tests wrap or delete each one.
 */
#include "IscTestSupport.h"
#include "common/FileText.h"
#include "common/ItemsOf.h"
#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "isc/ItemSetCollection.h"
#include "isc/QelIscFile.h"

using isctest::MakeSet;
using isctest::NewArray;
using testcommon::ItemsOf;
using testcommon::ThrownText;

namespace {

TEST(ItemSetCollectionMetadata, MinSupAndMaxSetLength) {
  struct Case {
    uint32_t value;
    bool hasMinSup;
    bool hasMaxSetLength;
  };
  // The two limits treat zero differently: a minimum support of 0 counts as unknown, whereas a
  // maximum length of 0 is a known value. 4294967295 means unknown for both, and its neighbour
  // 4294967294 is an ordinary value again.
  const Case cases[] = {{0, false, true}, {1, true, true}, {4294967295u, false, false},
                        {4294967294u, true, true}};
  for (const Case& c : cases) {
    ItemSetCollection collection(nullptr, ItemSetTypeUint16);
    collection.SetMinSup(c.value);
    collection.SetMaxSetLength(c.value);
    EXPECT_EQ(collection.HasMinSup(), c.hasMinSup) << c.value;
    EXPECT_EQ(collection.HasMaxSetLength(), c.hasMaxSetLength) << c.value;
  }
}

TEST(ItemSetCollectionMetadata, DeterminedFromLoadedItemSets) {
  ItemSetCollection empty(nullptr, ItemSetTypeUint16);
  empty.SetMinSup(5);
  // With nothing loaded there is no smallest support, so the 5 set before is replaced by
  // 4294967295, which HasMinSup reads as unknown.
  empty.DetermineMinSup();
  EXPECT_EQ(empty.GetMinSup(), 4294967295u);
  EXPECT_FALSE(empty.HasMinSup());
  EXPECT_EQ(empty.GetMaxSetLength(), 0u);
  EXPECT_TRUE(empty.HasMaxSetLength());

  ItemSetCollection collection(nullptr, ItemSetTypeUint16);
  collection.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint16, {1, 2, 3}, 9, 0),
                                         MakeSet(ItemSetTypeUint16, {4}, 3, 0),
                                         MakeSet(ItemSetTypeUint16, {1, 5}, 6, 0)}),
                               3);
  // The smallest of the supports 9, 3 and 6 becomes the minimum support.
  collection.DetermineMinSup();
  EXPECT_EQ(collection.GetMinSup(), 3u);
  EXPECT_FALSE(collection.HasMinSup());  // determining does not claim it is known
  // The length 3 comes from {1, 2, 3}, the longest loaded set. Being able to compute it does not
  // make HasMaxSetLength true.
  EXPECT_EQ(collection.CurrentMaxSetLength(), 3u);
  EXPECT_FALSE(collection.HasMaxSetLength());
  collection.SetMaxSetLength(7);
  EXPECT_EQ(collection.GetMaxSetLength(), 7u);
}

TEST(ItemSetCollectionMetadata, CloneCopiesEverythingButTheFile) {
  testcommon::TempDir dir;
  auto* collection = new ItemSetCollection(nullptr, ItemSetTypeUint8);
  collection->SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint8, {1, 2}, 4, 0)}), 1);
  collection->SetMinSup(4);
  collection->SetDatabaseName("db");
  collection->SetIscOrder(AreaDescSquareness);
  collection->SetIscFile(std::make_unique<QelIscFile>());
  std::unique_ptr<ItemSetCollection> copy(collection->Clone());
  delete collection;  // frees the file; the copy must not share it
  EXPECT_EQ(copy->GetIscFile(), nullptr);
  // The tag shows which metadata was copied: database name "db", "?" for the pattern type that was
  // not set, then minimum support 4 joined to "aq", the code of AreaDescSquareness.
  EXPECT_EQ(copy->GetTag(), "db-?-4aq");
  EXPECT_EQ(ItemsOf(copy->GetLoadedItemSetAt(0)), std::vector<uint32_t>({1, 2}));
}

// Opens a file of ten one-item sets in which set i holds item i and has support i + 1, so a test
// can tell from a set's content which position it was read from.
class PagedCollection : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text = "qel-pc-fis-1.3\nmi: numSets=10 maxLen=1 abLen=20 sepRows=0 iscOrder=d "
                       "patType=tiles dbName=x\n";
    // For i = 3 this writes "1: 3 (4)": the length, the item, and the support in parentheses.
    for (int i = 0; i < 10; ++i) text += "1: " + std::to_string(i) + " (" + std::to_string(i + 1) + ")\n";
    testcommon::WriteText(dir.File("ten.isc"), text);
    QelIscFile file;
    file.SetDataType(ItemSetTypeUint16);
    collection.reset(file.Open(dir.File("ten.isc")));
  }

  // Members are destroyed in reverse order, so the collection goes before the directory that holds
  // its file.
  testcommon::TempDir dir;
  std::unique_ptr<ItemSetCollection> collection;
};

TEST_F(PagedCollection, RefillsInSteps) {
  collection->SetLoadCapacity(4);
  std::vector<uint32_t> loadedAtRefill;
  for (uint32_t i = 0; i < 10; ++i) {
    std::unique_ptr<ItemSet> itemSet(collection->GetNextItemSet());
    // A capacity of 4 makes calls 0, 4 and 8 refill the window. The last refill finds just two
    // sets left, hence 4, 4, 2.
    if (i % 4 == 0) loadedAtRefill.push_back(collection->GetNumLoadedPatterns());
    EXPECT_EQ(ItemsOf(itemSet.get()), std::vector<uint32_t>({i}));
    EXPECT_EQ(itemSet->GetSupport(), i + 1);
  }
  EXPECT_EQ(loadedAtRefill, std::vector<uint32_t>({4, 4, 2}));
  // One more: an empty refill, then the file itself reports the end.
  EXPECT_EQ(ThrownText([&] { collection->GetNextItemSet(); }),
            "QelIscFile::ReadNextItemSet - Unexpected end of file.");
  EXPECT_EQ(collection->GetNumLoadedPatterns(), 0u);
}

TEST_F(PagedCollection, LargerRefillAfterAWindowExists) {
  // The refill size may grow after a smaller buffer was allocated (ASan checks the writes).
  collection->SetLoadCapacity(2);
  // Taking both sets empties the window of two, so the next call has to refill with the new
  // capacity.
  for (uint32_t i = 0; i < 2; ++i) delete collection->GetNextItemSet();
  collection->SetLoadCapacity(6);
  std::unique_ptr<ItemSet> third(collection->GetNextItemSet());
  EXPECT_EQ(collection->GetNumLoadedPatterns(), 6u);
  EXPECT_EQ(ItemsOf(third.get()), std::vector<uint32_t>({2}));
  std::unique_ptr<ItemSetCollection> copy(collection->Clone());
  // The window now holds sets 2 to 7, so slot 5 is the set with item 7. Slot 0 was handed out as
  // `third`, yet cloning the collection still works.
  EXPECT_EQ(ItemsOf(copy->GetLoadedItemSetAt(5)), std::vector<uint32_t>({7}));
}

TEST_F(PagedCollection, LoadItemSetsRefusals) {
  collection->LoadItemSets(3);
  EXPECT_EQ(ThrownText([&] { collection->LoadItemSets(3); }),
            "ItemSetCollection::LoadItemSets - First clean up the in-memory ItemSets before "
            "reading more via LoadItemSets");
  // The check for sets still in memory comes before the check on the amount, so even this huge
  // request gets the first message. The size message appears further down, once the window has
  // been used up.
  EXPECT_EQ(ThrownText([&] { collection->LoadItemSets(4294967295ULL); }),
            "ItemSetCollection::LoadItemSets - First clean up the in-memory ItemSets before "
            "reading more via LoadItemSets");
  ItemSetCollection detached(nullptr, ItemSetTypeUint16);
  EXPECT_EQ(ThrownText([&] { detached.LoadItemSets(1); }),
            "ItemSetCollection::LoadItemSets - Cant read ItemSetCollection from nowhere...");
  collection->SetLoadCapacity(3);
  // Handing out all three loaded sets clears the way for another load.
  for (int i = 0; i < 3; ++i) delete collection->GetNextItemSet();
  EXPECT_EQ(ThrownText([&] { collection->LoadItemSets(4294967295ULL); }),
            "ItemSetCollection::LoadItemSets - Cannot load more than 4 billion sets at a time");
  // Destroying the collection with item sets still buffered frees them (ASan would report).
  collection->LoadItemSets(2);
}

TEST(ItemSetCollectionInMemory, HandsOutItsOwnItemSetsThenStops) {
  ItemSetCollection collection(nullptr, ItemSetTypeUint32);
  collection.SetLoadedItemSets(NewArray({MakeSet(ItemSetTypeUint32, {8}, 1, 0),
                                         MakeSet(ItemSetTypeUint32, {9}, 1, 0)}),
                               2);
  std::unique_ptr<ItemSet> first(collection.GetNextItemSet());
  std::unique_ptr<ItemSet> second(collection.GetNextItemSet());
  EXPECT_EQ(ItemsOf(second.get()), std::vector<uint32_t>({9}));
  // Both sets are gone, so the third call tries to refill and fails because there is no file to
  // read from.
  EXPECT_EQ(ThrownText([&] { collection.GetNextItemSet(); }),
            "ItemSetCollection::LoadItemSets - Cant read ItemSetCollection from nowhere...");
}

}  // namespace
