#pragma once
#include <cstdint>
#include <string>

#include "isc/IscOrderType.h"
#include "itemstructs/ItemSetType.h"

class Database;
class ItemSetCollection;

// The metadata the text and binary collection files keep in their headers.
struct IscFileHeader {
  std::string dbName = "unknown";
  std::string patType = "huh";
  uint64_t numSets = 0;
  uint32_t maxLen = 0;
  uint32_t abLen = 0;
  IscOrderType iscOrder = UnknownOrder;
  bool sepRows = false;

  // A new collection for `database` and `dataType` that carries this metadata.
  ItemSetCollection* CreateCollection(Database* database, ItemSetType dataType) const;
};
