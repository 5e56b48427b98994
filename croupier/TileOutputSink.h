#pragma once
#include <cstdint>
#include <vector>

#include "search/TileSink.h"

class ItemTranslator;
class TileOutput;
struct SearchControl;

// Hands an engine's tiles to a pattern writer: translated to input values (ascending) when a
// translator is given, and counted into the caller's counters as they arrive, since chunked
// mining reads them while the search still runs.
class TileOutputSink : public TileSink {
 public:
  TileOutputSink(TileOutput& output, const ItemTranslator* translator, uint64_t& numFound,
                 uint32_t& maxLengthFound);
  void Take(const FoundTile& tile) override;
  // A tiling's pick, with the cells it newly covers.
  void TakePick(const FoundTile& tile, uint64_t covers);
  // Stops the search through `control` as soon as the output fails a write, so a full disk
  // ends a run at once instead of after all its tiles.
  void StopOnWriteFailure(SearchControl& control) { stopControl = &control; }

 private:
  TileOutput& output;
  const ItemTranslator* translator;
  uint64_t& numFound;
  uint32_t& maxLengthFound;
  SearchControl* stopControl = nullptr;
  // An item's input value, looked up once: this thread writes every tile of a parallel run.
  uint32_t InputValue(uint32_t code);
  // Counts the tile and gives its items as they are written.
  const uint32_t* Written(const FoundTile& tile);
  void StopIfFailed();

  std::vector<uint32_t> translationBuffer;
  std::vector<uint32_t> inputValues;
};
