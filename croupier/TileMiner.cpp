/*
 * Mines tiles into an item set collection and moves to chunk files when the buffer cannot hold
 * them all. MinePatternsToMemory sets up the writer through InitOnline and runs the search, during
 * which batches of item sets come back through the two callbacks. One stores its batch as a sorted
 * chunk file, the other keeps the last batch in memoryCollection. Afterwards numChunks decides the
 * result: at zero the last batch is returned as it is, otherwise it becomes one more chunk and the
 * merged file is opened.
 */
#include "croupier/TileMiner.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "croupier/TileMemoryOut.h"
#include "db/Database.h"
#include "isc/IscFile.h"
#include "isc/ItemSetCollection.h"
#include "isc/MemoryBudget.h"
#include "itemstructs/ItemSet.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"
#include "support/Verbosity.h"

namespace {

// The output directory of mining into memory: chunks and the merged file go to the working
// directory.
const std::string kOutputDirectory;

// Item sets a buffer of `bytes` holds, at least one.
uint32_t BufferCapacity(uint64_t bytes, const Database* database) {
  // Each set is charged ten bytes beyond its MemUsage, and the division rounds down: if MemUsage
  // gave 90, then 1050 bytes would hold 1050 / 100 = 10 sets.
  const uint64_t perSet = static_cast<uint64_t>(ItemSet::MemUsage(database)) + 10;
  // The cap has to come before the cast, which would otherwise wrap a huge count to a small one.
  const uint64_t capacity = std::min<uint64_t>(bytes / perSet, UINT32_MAX);
  return capacity == 0 ? 1 : static_cast<uint32_t>(capacity);
}

// Copies the pointers only, so both arrays refer to the same item sets. Both callbacks give the
// new array to SetLoadedItemSets.
ItemSet** CopyPointers(ItemSet** itemSets, uint32_t count) {
  ItemSet** copy = new ItemSet*[count];
  std::copy(itemSets, itemSets + count, copy);
  return copy;
}

}  // namespace

TileMiner::TileMiner(Config* config) : TileSearchMiner(config) {}

TileMiner::TileMiner(const RunSettings& settings) : TileSearchMiner(settings) {}

TileMiner::~TileMiner() = default;

void TileMiner::InitOnline(Database* db) {
  database = db;
  if (translate) {
    if (db->GetItemTranslator() == nullptr)
      throw std::string("TileMiner::InitOnline - Can not translate without an ItemTranslator");
    if (verbosity >= 2)
      ConsolePrintf(" ! Translating output while mining to memory, that can get nasty.");
  }
  // An earlier writer is destroyed before its successor is built, so that two never exist
  // together.
  output.reset();
  auto memory = std::make_unique<TileMemoryOut>(db, this);
  // Taken before the move empties `memory`. output owns the writer; memoryOutput reaches the
  // buffer's Init and Resize, which TileOutput does not offer.
  memoryOutput = memory.get();
  output = std::move(memory);
  memoryOutput->Init(BufferCapacity(MemoryBudget::Available(), db));
}

// Run on every chunk, on the last collection and on the one that describes the merge, so that all
// carry the same properties and order.
void TileMiner::ApplyIscProperties(ItemSetCollection* collection) {
  collection->SetDatabaseName(dbName);
  collection->SetPatternType(GetPatternType());
  collection->SetMinSup(1);
  // The sink counts a tile before writing it, so this maximum covers every set of the batch,
  // though a later chunk may get a larger one.
  collection->SetMaxSetLength(header.maxLengthFound);
  collection->SetHasSepNumRows(hasSepNumRows);
  VerbosityGuard quiet(1);
  collection->Sort(iscOrder);
}

void TileMiner::MinerIsErVolVanCBFunc(ItemSet** itemSets, uint32_t count) {
  auto collection = std::make_unique<ItemSetCollection>(database, ItemSetTypeUnknown);
  collection->SetLoadedItemSets(CopyPointers(itemSets, count), count);
  if (verbosity >= 2)
    ConsolePrintf(" * Mining:\t\tSorting chunk #%d             \r", numChunks + 1);
  ApplyIscProperties(collection.get());
  if (verbosity >= 2)
    ConsolePrintf(" * Mining:\t\tStoring chunk #%d             \r", numChunks + 1);
  const std::string baseName = FileUtils::JoinPath(
      kOutputDirectory, collection->GetTag() + "." + IscFile::TypeToExt(iscChunkType));
  // Files are numbered from 0 and messages from 1: the first chunk is stored as 0 and shown as #1.
  ItemSetCollection::SaveChunk(collection.get(), baseName, numChunks, iscChunkType);
  if (verbosity >= 2) ConsolePrintf(" * Mining:\t\tStored chunk #%d             \r", numChunks + 1);
  // Destroyed before the memory is measured for the new buffer size below.
  collection.reset();
  ++numChunks;
  numSetsStored += count;
  // The budget is raised by 4 bytes per set of this batch, so 1000 sets add 4000 bytes. The ULL
  // suffix keeps the product in 64 bits for any count.
  memoryOutput->Resize(
      BufferCapacity(MemoryBudget::Available() + 4ULL * count, database));
}

void TileMiner::MinerIsErMooiKlaarMeeCBFunc(ItemSet** itemSets, uint32_t count) {
  ItemSet** copy = CopyPointers(itemSets, count);
  if (verbosity >= 2) {
    if (numChunks > 0)
      ConsolePrintf(" * Mining:\t\tSorting chunk #%d             \r", numChunks + 1);
    else
      ConsolePrintf(" * Mining:\t\tSorting sets...            \r");
  }
  auto collection = std::make_unique<ItemSetCollection>(database, ItemSetTypeUnknown);
  collection->SetNumPatterns(count);
  collection->SetLoadedItemSets(copy, count);
  ApplyIscProperties(collection.get());
  numSetsStored += count;
  // Only kept here; whether it is returned or stored as a chunk is decided once MineTiles is back.
  memoryCollection = std::move(collection);
  if (numChunks == 0 && verbosity >= 2)
    ConsolePrintf(" * Mining:\t\tFinished.                          \r");
}

ItemSetCollection* TileMiner::MinePatternsToMemory(Database* db) {
  ConsolePrintf(" * Mining:\t\tin progress...\r");
  if (db == nullptr) {
    retrievedDatabase.reset(
        Database::RetrieveDatabase(dbName, ItemSetTypeUnknown, DbFileTypeUnknown));
    db = retrievedDatabase.get();
  }
  // Both counters start afresh for each call: numChunks numbers the files and picks the way the
  // result is made, and numSetsStored is the merged total.
  numChunks = 0;
  numSetsStored = 0;
  if (db->HasBinSizes() && verbosity >= 2)
    ConsolePrintf("TileMiner cant handle binsizes proplerly yet...");
  // Set after the retrieval above, which reads the old dbName, and before mining, since
  // ApplyIscProperties writes it into each collection.
  dbName = db->GetName();
  InitOnline(db);

  // Whatever fails on the way, the last collection and the writer do not outlive this call.
  struct Cleanup {
    TileMiner* miner;
    ~Cleanup() {
      miner->memoryCollection.reset();
      miner->output.reset();
      miner->memoryOutput = nullptr;
    }
  } cleanup{this};

  MineTiles();
  ItemSetCollection* result = nullptr;
  if (numChunks == 0) {
    // Ownership goes to the caller, and Cleanup then finds an empty pointer to reset.
    result = memoryCollection.release();
  } else {
    const std::string baseName = FileUtils::JoinPath(
        kOutputDirectory, memoryCollection->GetTag() + "." + IscFile::TypeToExt(iscChunkType));
    const std::string fullName = FileUtils::JoinPath(kOutputDirectory, baseName);
    if (verbosity >= 2) ConsolePrintf(" * Mining:\t\tStoring chunk #%d\t\t\r", numChunks + 1);
    ItemSetCollection::SaveChunk(memoryCollection.get(), fullName, numChunks, iscChunkType);
    memoryCollection.reset();
    // Counts the last chunk too, as MergeChunks takes the total: after two full batches, files 0
    // and 1, the rest becomes file 2 and numChunks is 3.
    ++numChunks;
    if (verbosity >= 2) ConsolePrintf(" * Mining:\t\tFinished mining %d chunks\t\t\r", numChunks);
    {
      // Holds no item sets; it only carries the properties from which the data type of the merge
      // is taken.
      ItemSetCollection properties(database, ItemSetTypeUnknown);
      ApplyIscProperties(&properties);
      properties.SetNumPatterns(numSetsStored);
      ItemSetCollection::MergeChunks(kOutputDirectory, kOutputDirectory, baseName, numChunks,
                                     iscChunkType, database, properties.GetDataType(),
                                     iscChunkType);
    }
    result = ItemSetCollection::OpenItemSetCollection(baseName, kOutputDirectory, database, false,
                                                      IscFileType::Unknown);
  }
  ConsolePrintf("\r * Mining:\t\tFinished mining %" PRIu64 " ItemSets.\t\n",
                result->GetNumPatterns());
  return result;
}
