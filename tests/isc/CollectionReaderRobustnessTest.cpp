// Damaged item set collection files: each is opened and read to its end, or refused with an
// error in the readers' form. Seeded, so a failure repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "IscTestSupport.h"
#include "common/FileMutator.h"
#include "common/TempDir.h"
#include "db/Database.h"
#include "isc/BinaryQelIscFile.h"
#include "isc/ItemSetCollection.h"
#include "isc/QelIscFile.h"
#include "support/Verbosity.h"

using namespace isctest;
using testcommon::FileMutator;
using testcommon::ReadOutcome;

namespace {

constexpr uint32_t kCases = 300;
// Reading a collection opened without loading stops here even when its header claims more.
constexpr uint64_t kMostSetsRead = 2000;

// The databases collections are read for: none, and one per representation.
struct Target {
  ItemSetType type;
  uint32_t alphabetSize;
  bool binned;
};
const Target kTargets[] = {{ItemSetTypeUint16, 10, false},  {ItemSetTypeBM128, 10, false},
                           {ItemSetTypeBM128, 127, false},  {ItemSetTypeBAI32, 200, false},
                           {ItemSetTypeUint16, 300, true}};

std::unique_ptr<ItemSetCollection> SampleCollection(ItemSetType type, uint32_t alphabetLength,
                                                    bool sepRows) {
  std::vector<std::vector<uint32_t>> sets = {{1, 5, 9}, {2}, {}, {0, 3, 7, 8}};
  if (alphabetLength > 100) sets.push_back({99, alphabetLength - 1});
  std::vector<ItemSet*> made;
  for (size_t i = 0; i < sets.size(); ++i)
    made.push_back(MakeSet(type, sets[i], 12 - static_cast<uint32_t>(i),
                           10 - static_cast<uint32_t>(i), alphabetLength));
  auto collection = std::make_unique<ItemSetCollection>(nullptr, type);
  collection->SetLoadedItemSets(NewArray(made), static_cast<uint32_t>(made.size()));
  collection->SetNumPatterns(made.size());
  collection->SetAlphabetLength(alphabetLength);
  collection->SetHasSepNumRows(sepRows);
  collection->SetPatternType("tiles");
  collection->SetDatabaseName("chess");
  collection->SetIscOrder(LengthDescSupportDesc);
  collection->DetermineMaxSetLength();
  collection->DetermineMinSup();
  return collection;
}

class CollectionReaderRobustness : public ::testing::Test {
 protected:
  // Reads kCases damaged copies of the seeds as collections of `type`.
  void Exercise(uint64_t seed, const std::vector<std::string>& seeds, IscFileType type,
                const char* extension) {
    VerbosityGuard quiet(0);
    FileMutator mutator(seed);
    uint32_t read = 0, refused = 0;
    for (uint32_t c = 0; c < kCases; ++c) {
      const std::string text = mutator.Mutate(seeds[mutator.Pick(seeds.size())]);
      SCOPED_TRACE("case " + std::to_string(c));
      const std::string path = dir.Write(std::string("case.") + extension, text);
      std::unique_ptr<Database> database = mutator.Pick(4) != 0 ? DatabaseTheFileNames(text) : nullptr;
      const uint64_t pick = mutator.Pick(std::size(kTargets) + 1);
      if (!database && pick < std::size(kTargets)) {
        database = std::make_unique<Database>();
        database->SetItemSetType(kTargets[pick].type);
        database->SetAlphabetSize(kTargets[pick].alphabetSize);
        database->SetHasBinSizes(kTargets[pick].binned);
      }
      const bool loadAll = mutator.Pick(2) == 0;
      std::unique_ptr<ItemSetCollection> collection;
      std::vector<SetKey> keys;
      const std::string outcome = ReadOutcome([&] {
        collection.reset(ItemSetCollection::OpenItemSetCollection(path, "", database.get(),
                                                                  loadAll, type));
        keys = ReadAll(*collection, loadAll);
      });
      if (!outcome.empty()) {
        ++refused;
        EXPECT_TRUE(testcommon::IsReaderError(outcome)) << outcome;
        continue;
      }
      ++read;
      // No set is longer than the header says (a header of all ones says it does not know).
      if (collection->HasMaxSetLength()) {
        for (const SetKey& key : keys) EXPECT_LE(key.items.size(), collection->GetMaxSetLength());
      }
      if (!loadAll) continue;
      // What was read can be stored as text and read back the same.
      std::unique_ptr<ItemSetCollection> back;
      const std::string stored = ReadOutcome([&] {
        QelIscFile out;
        out.WriteLoadedItemSetCollection(collection.get(), dir.File("back.isc"));
        out.CloseFile();
        back.reset(OpenWith<QelIscFile>(dir.File("back.isc"), ItemSetTypeUint32, true));
      });
      ASSERT_EQ(stored, "") << text.substr(0, 300);
      std::vector<SetKey> expected;
      for (const SetKey& key : keys) expected.push_back(AsText(key));
      EXPECT_EQ(ReadAll(*back, true), expected);
    }
    // Both outcomes occur, or the damage is too mild or too harsh to test anything.
    EXPECT_GT(read, kCases / 20);
    EXPECT_GT(refused, kCases / 10);
  }

  // A database of the representation and alphabet a binary header names, so that reading
  // gets past the header; none when it names none.
  static std::unique_ptr<Database> DatabaseTheFileNames(const std::string& text) {
    const size_t type = text.find(" dType=");
    const size_t alphabet = text.find(" abLen=");
    if (type == std::string::npos || alphabet == std::string::npos) return nullptr;
    auto database = std::make_unique<Database>();
    const size_t typeEnd = text.find_first_of(" \n", type + 7);
    database->SetItemSetType(StringToItemSetType(
        text.substr(type + 7, typeEnd == std::string::npos ? std::string::npos : typeEnd - type - 7)));
    database->SetAlphabetSize(static_cast<uint32_t>(
        std::min<unsigned long>(strtoul(text.c_str() + alphabet + 7, nullptr, 10), 100000)));
    return database;
  }

  // A set as the text format stores it: an empty set keeps no counts there.
  static SetKey AsText(SetKey key) {
    if (key.items.empty()) key.support = key.occurrences = 0;
    return key;
  }

  // Every item set the collection holds or, opened without loading, hands out from its file.
  static std::vector<SetKey> ReadAll(ItemSetCollection& collection, bool loaded) {
    std::vector<SetKey> keys;
    if (loaded) {
      for (uint32_t i = 0; i < collection.GetNumLoadedPatterns(); ++i)
        keys.push_back(KeyOf(collection.GetLoadedItemSetAt(i)));
      return keys;
    }
    for (uint64_t i = 0; i < collection.GetNumPatterns() && i < kMostSetsRead; ++i) {
      std::unique_ptr<ItemSet> itemSet(collection.GetNextItemSet());
      keys.push_back(KeyOf(itemSet.get()));
    }
    return keys;
  }

  std::vector<std::string> WrittenSeeds(IscFileType type, const std::vector<ItemSetType>& types) {
    std::vector<std::string> seeds;
    for (bool sepRows : {false, true}) {
      for (ItemSetType itemSetType : types) {
        for (uint32_t alphabetLength : {10u, 127u, 200u}) {
          if (itemSetType == ItemSetTypeBM128 && alphabetLength > 127) continue;
          auto collection = SampleCollection(itemSetType, alphabetLength, sepRows);
          const std::string path = dir.File("seed");
          std::unique_ptr<IscFile> file(IscFile::Create(type));
          EXPECT_TRUE(file->WriteItemSetCollection(collection.get(), path));
          file->CloseFile();
          seeds.push_back(testcommon::ReadText(path));
        }
      }
    }
    return seeds;
  }

  testcommon::TempDir dir;
};

TEST_F(CollectionReaderRobustness, DamagedTextFiles) {
  std::vector<std::string> seeds = WrittenSeeds(IscFileType::Qel, {ItemSetTypeUint16});
  seeds.push_back("qel-pc-fis-1.3\nmi: numSets=2 maxLen=3 abLen=10\n3: 1 5 9 (12)\n (x)\n1: 2 (3)\n");
  Exercise(41, seeds, IscFileType::Qel, "isc");
}

TEST_F(CollectionReaderRobustness, DamagedBinaryFiles) {
  Exercise(42,
           WrittenSeeds(IscFileType::BinaryQel,
                        {ItemSetTypeBM128, ItemSetTypeUint16, ItemSetTypeBAI32}),
           IscFileType::BinaryQel, "bisc");
}

TEST_F(CollectionReaderRobustness, DamagedFimiFiles) {
  const std::vector<std::string> seeds = {
      "1 5 9 (12)\n2 (3)\n0 3 7 8 (5)\n",
      "qel-pc-fis-1.0\n1\n3: 1 5 9 (12,10)\n1: 2 (3,3)\n",
      "qel-pc-fis-1.0\n0\n3: 1 5 9 (12)\n (x)\n1: 2 (3)\n",
      "qel-pc-fis-1.1\ndbFilename: data/chess.dat\npatternType: tiles\nnumFound: 2\n"
      "maxSetLength: 3\nalphabetLength: 10\nhasSepNumRows: 0\n3: 1 5 9 (12)\n1: 2 (3)\n",
      "qel-pc-fis-1.1\ndbFilename: chess\npatternType: tiles\nnumFound: 2\n"
      "maxSetLength: 3\nalphabetLength: 10\nhasSepNumRows: 1\n3: 1 5 9 (12,4)\n1: 2 (3,1)\n",
  };
  Exercise(43, seeds, IscFileType::Fimi, "fi");
}

}  // namespace
