#pragma once
#include <cstdint>
#include <vector>

#include "search/TileSink.h"

class ItemTranslator;
class TileOutput;

// Hands an engine's tiles to a pattern writer: translated to input values (ascending) when a
// translator is given, and counted into the caller's counters as they arrive, since chunked
// mining reads them while the search still runs.
class TileOutputSink : public TileSink {
 public:
  TileOutputSink(TileOutput& output, const ItemTranslator* translator, uint64_t& numFound,
                 uint32_t& maxLengthFound);
  void Take(const FoundTile& tile) override;

 private:
  TileOutput& output;
  const ItemTranslator* translator;
  uint64_t& numFound;
  uint32_t& maxLengthFound;
  std::vector<uint32_t> translationBuffer;
};
