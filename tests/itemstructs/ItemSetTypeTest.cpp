/*
 * Checks the free functions around the set type, namely its names, parsing and automatic choice,
 * and the static functions of ItemSet that branch on it, Create and MemUsage. The tables put rows
 * directly on either side of each switching point, since that is where a changed comparison shows.
 * Types without a representation, including numbers outside the enum, must yield the placeholder
 * text, a fallback choice or a thrown std::string, depending on the function.
 */
#include <gtest/gtest.h>

#include <string>

#include "db/Database.h"
#include "itemstructs/ItemSet.h"
#include "itemstructs/ItemSetType.h"

TEST(ItemSetType, NamesAndDescriptions) {
  const struct {
    ItemSetType type;
    const char* name;
    const char* description;
  } cases[] = {
      {ItemSetTypeUnknown, "ufo", "aliens"},
      {ItemSetTypeBAI32, "bai32", "32bit bitmap array"},
      {ItemSetTypeUint, "ufo", "aliens"},
      {ItemSetTypeUint8, "uint8", "uint8 value arrays"},
      {ItemSetTypeUint16, "uint16", "uint16 value arrays"},
      {ItemSetTypeUint32, "uint32", "uint32 value arrays"},
      {ItemSetTypeBM64, "bm64", "64bit bitmap"},
      {ItemSetTypeBM128, "bm128", "128bit bitmap"},
      {ItemSetTypeBM256, "bm256", "256bit bitmap"},
      {static_cast<ItemSetType>(9), "ufo", "aliens"},
      {static_cast<ItemSetType>(-1), "ufo", "aliens"},
  };
  // Both the unknown type and the general uint request have no name of their own, and values cast
  // from 9 and -1 must get the same placeholder instead of reading past a table.
  for (const auto& c : cases) {
    EXPECT_EQ(ItemSetTypeToString(c.type), c.name) << c.type;
    EXPECT_EQ(ItemSetTypeToDescription(c.type), c.description) << c.type;
  }
}

TEST(ItemSetType, StringToItemSetTypeIsExact) {
  for (ItemSetType type : {ItemSetTypeBAI32, ItemSetTypeUint8, ItemSetTypeUint16,
                           ItemSetTypeUint32, ItemSetTypeBM64, ItemSetTypeBM128,
                           ItemSetTypeBM256}) {
    // Name and parser must be inverse for the seven types that have a representation.
    EXPECT_EQ(StringToItemSetType(ItemSetTypeToString(type)), type);
  }
  // Parsing does no case folding, trimming or prefix matching, and the placeholder names are not
  // accepted as input either.
  for (const char* name : {"BM128", "Uint8", "bm128 ", " bm128", "bm12", "ufo", "", "uint"}) {
    EXPECT_EQ(StringToItemSetType(name), ItemSetTypeUnknown) << '"' << name << '"';
  }
}

// Value arrays widen when the alphabet is too large: uint8 serves up to 254 and uint16 up to
// 65534. A fixed bitmap is kept up to one less than its width, then the bitmap array takes over,
// so bm64 holds at 63 and gives way at 64. Without a preference the choice runs from bm128 up to
// 126, through bai32 up to 2047, to the value arrays.
TEST(ItemSetType, ChooseItemSetType) {
  const struct {
    uint32_t alphabetSize;
    ItemSetType preferred;
    ItemSetType expected;
  } cases[] = {
      {254, ItemSetTypeUint, ItemSetTypeUint8},
      {255, ItemSetTypeUint, ItemSetTypeUint16},
      {254, ItemSetTypeUint8, ItemSetTypeUint8},
      {255, ItemSetTypeUint8, ItemSetTypeUint16},
      {65534, ItemSetTypeUint, ItemSetTypeUint16},
      {65535, ItemSetTypeUint, ItemSetTypeUint32},
      {65535, ItemSetTypeUint8, ItemSetTypeUint32},
      {10, ItemSetTypeUint16, ItemSetTypeUint16},  // a wider request is kept
      {10, ItemSetTypeUint32, ItemSetTypeUint32},
      {0, ItemSetTypeUint, ItemSetTypeUint8},
      {63, ItemSetTypeBM64, ItemSetTypeBM64},
      {64, ItemSetTypeBM64, ItemSetTypeBAI32},
      {127, ItemSetTypeBM128, ItemSetTypeBM128},
      {128, ItemSetTypeBM128, ItemSetTypeBAI32},
      {255, ItemSetTypeBM256, ItemSetTypeBM256},
      {256, ItemSetTypeBM256, ItemSetTypeBAI32},
      {1000000, ItemSetTypeBM256, ItemSetTypeBAI32},  // a bitmap request never becomes an array
      {10, ItemSetTypeBAI32, ItemSetTypeBAI32},
      {100000, ItemSetTypeBAI32, ItemSetTypeBAI32},
      {0, ItemSetTypeUnknown, ItemSetTypeBM128},
      {126, ItemSetTypeUnknown, ItemSetTypeBM128},
      {127, ItemSetTypeUnknown, ItemSetTypeBAI32},
      {2047, ItemSetTypeUnknown, ItemSetTypeBAI32},
      {2048, ItemSetTypeUnknown, ItemSetTypeUint16},
      {65534, ItemSetTypeUnknown, ItemSetTypeUint16},
      {65535, ItemSetTypeUnknown, ItemSetTypeUint32},
      {126, static_cast<ItemSetType>(42), ItemSetTypeBM128},
  };
  // The last row shows that a preference outside the enum is treated like the unknown type.
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseItemSetType(c.alphabetSize, c.preferred), c.expected)
        << "(" << c.alphabetSize << ", " << c.preferred << ")";
  }
}

// Value arrays use the longest set and ignore the alphabet: ten uint16 items give 88 + 20 = 108.
// The bitmap array does the reverse: 2047 items need 64 words, so 96 + 256 = 352. The fixed
// bitmaps depend on neither.
TEST(ItemSetType, MemUsageOfADatabase) {
  const struct {
    ItemSetType type;
    uint32_t maxSetLength;
    uint32_t alphabetSize;
    uint32_t expected;
  } cases[] = {
      {ItemSetTypeUint8, 10, 5000, 98},   {ItemSetTypeUint16, 10, 5000, 108},
      {ItemSetTypeUint32, 10, 5000, 128}, {ItemSetTypeUint8, 0, 0, 88},
      {ItemSetTypeBM64, 10, 5000, 120},   {ItemSetTypeBM128, 99, 0, 132},
      {ItemSetTypeBM256, 99, 0, 156},     {ItemSetTypeBAI32, 99, 32, 100},
      {ItemSetTypeBAI32, 99, 33, 104},    {ItemSetTypeBAI32, 99, 0, 96},
      {ItemSetTypeBAI32, 0, 2047, 352},
  };
  for (const auto& c : cases) {
    // Each row gets a fresh database, so no setting from an earlier row can leak into the figure.
    Database database;
    database.SetItemSetType(c.type);
    database.SetMaxSetLength(c.maxSetLength);
    database.SetAlphabetSize(c.alphabetSize);
    EXPECT_EQ(ItemSet::MemUsage(&database), c.expected) << ItemSetTypeToString(c.type);
  }
  for (ItemSetType type : {ItemSetTypeUnknown, ItemSetTypeUint, static_cast<ItemSetType>(9)}) {
    Database database;
    database.SetItemSetType(type);
    try {
      ItemSet::MemUsage(&database);
      ADD_FAILURE() << "no error for type " << type;
    } catch (const std::string& error) {
      EXPECT_EQ(error, "ItemSet::MemUsage - Wrong ItemSetType.");
    }
  }
}

TEST(ItemSetType, CreateRejectsTypesWithoutRepresentation) {
  const uint32_t values[] = {1, 2};
  for (ItemSetType type : {ItemSetTypeUnknown, ItemSetTypeUint, static_cast<ItemSetType>(9)}) {
    try {
      // The delete matters just when Create wrongly succeeds: it frees the set before the failure
      // is recorded.
      delete ItemSet::Create(type, values, 2, 10, 0, 1);
      ADD_FAILURE() << "no error for type " << type;
    } catch (const std::string& error) {
      EXPECT_EQ(error, "ItemSet::Create - Wrong ItemSetType.");
    }
  }
}

TEST(ItemSetType, CreateAdoptsCountersAndOccurrences) {
  const uint32_t values[] = {4, 1};
  for (ItemSetType type : {ItemSetTypeBAI32, ItemSetTypeUint8, ItemSetTypeUint16,
                           ItemSetTypeUint32, ItemSetTypeBM64, ItemSetTypeBM128,
                           ItemSetTypeBM256}) {
    // Must come from new[], because the set becomes the owner and releases it; there is
    // deliberately no delete in this test.
    uint32_t* occurrences = new uint32_t[2]{8, 3};
    std::unique_ptr<ItemSet> set(ItemSet::Create(type, values, 2, 10, 6, 9, 2, occurrences));
    EXPECT_EQ(set->GetType(), type);
    EXPECT_EQ(set->GetUsageCount(), 6u);
    // The previous usage starts equal to the usage given, not at zero.
    EXPECT_EQ(set->GetPrevUsageCount(), 6u);
    EXPECT_EQ(set->GetSupport(), 9u);
    EXPECT_EQ(set->GetNumOccurrences(), 2u);
    // Compares the pointers and not the contents, which is what tells adoption from a copy.
    EXPECT_EQ(set->GetOccurrences(), occurrences) << "adopted, not copied";
    EXPECT_EQ(set->GetId(), Pattern::NoId);
    EXPECT_EQ(set->GetWeight(), 0.0);
    EXPECT_EQ(set->GetRefCount(), 1);
  }
}
