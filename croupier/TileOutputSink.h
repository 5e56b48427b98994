#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "croupier/TileLines.h"
#include "search/TileSink.h"
#include "search/TileTextSink.h"

class ItemTranslator;
class TileLineOutput;
class TileOutput;
struct SearchControl;

// Hands an engine's tiles to a pattern writer: translated to input values (ascending) when a
// translator is given, and counted into the caller's counters as they arrive, since chunked
// mining reads them while the search still runs. A writer of text lines gets them formatted
// here, from the items' text made once for the database's item codes `codes`; threads that
// find the tiles may format them, too.
class TileOutputSink : public TileSink, public TileTextSink {
 public:
  TileOutputSink(TileOutput& output, const ItemTranslator* translator,
                 std::span<const uint32_t> codes, uint64_t& numFound, uint32_t& maxLengthFound);
  void Take(const FoundTile& tile) override;
  // A tiling's pick, with the cells it newly covers.
  void TakePick(const FoundTile& tile, uint64_t covers);
  // Stops the search through `control` as soon as the output fails a write, so a full disk
  // ends a run at once instead of after all its tiles.
  void StopOnWriteFailure(SearchControl& control) { stopControl = &control; }

  TileTextSink* AsText() override { return lines ? this : nullptr; }
  size_t MaxTextBytes(uint32_t length) const override { return lines->MaxBytes(length); }
  char* FormatTile(char* at, const FoundTile& tile,
                   std::vector<uint32_t>& scratch) const override {
    return lines->Format(at, tile, scratch);
  }
  void TakeText(std::span<const char> text, uint64_t count, uint32_t maxLength) override;

 private:
  TileOutput& output;
  const ItemTranslator* translator;
  uint64_t& numFound;
  uint32_t& maxLengthFound;
  SearchControl* stopControl = nullptr;
  // Set for a writer of text lines.
  TileLineOutput* lineOutput;
  std::unique_ptr<const TileLines> lines;
  std::vector<uint32_t> lineScratch;
  // An item's input value, looked up once: this thread writes every tile of a parallel run.
  uint32_t InputValue(uint32_t code);
  void Count(uint32_t length, uint64_t tiles);
  // Counts the tile and gives its items as they are written.
  const uint32_t* Written(const FoundTile& tile);
  void StopIfFailed();
  void Stop();

  std::vector<uint32_t> translationBuffer;
  std::vector<uint32_t> inputValues;
};
