/*
 * Turns parsed header metadata into a heap-allocated collection that the caller owns.
 */
#include "isc/IscFileHeader.h"

#include <memory>

#include "isc/ItemSetCollection.h"

ItemSetCollection* IscFileHeader::CreateCollection(Database* database,
                                                   ItemSetType dataType) const {
  auto collection = std::make_unique<ItemSetCollection>(database, dataType);
  collection->SetNumPatterns(numSets);
  collection->SetHasSepNumRows(sepRows);
  // Any value except Unset, 0 included, counts as a known length, so the collection won't compute
  // its own.
  collection->SetMaxSetLength(maxLen);
  collection->SetAlphabetLength(abLen);
  collection->SetPatternType(patType);
  collection->SetIscOrder(iscOrder);
  collection->SetDatabaseName(dbName);
  return collection.release();
}
