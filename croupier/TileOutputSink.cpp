/*
 * Passes the tiles of a search on to an output, counting them on the way. For an output of text
 * lines, tiles are formatted through `lines`, or arrive already formatted in TakeText. For others,
 * Written translates and sorts the items before the output gets them. A failed write raises the
 * stop flag of the search, if a control was given.
 */
#include "croupier/TileOutputSink.h"

#include <algorithm>

#include "croupier/TileLineOutput.h"
#include "croupier/TileOutput.h"
#include "db/ItemTranslator.h"
#include "search/SearchControl.h"

namespace {

// Marks a code in inputValues whose translation has not been asked for yet.
constexpr uint32_t kNotLookedUp = UINT32_MAX;

}  // namespace

TileOutputSink::TileOutputSink(TileOutput& output, const ItemTranslator* translator,
                               std::span<const uint32_t> codes, uint64_t& numFound,
                               uint32_t& maxLengthFound)
    : output(output),
      translator(translator),
      numFound(numFound),
      maxLengthFound(maxLengthFound),
      lineOutput(output.AsLines()) {
  // `lines` stays null for other outputs, which is what Take and AsText test.
  if (lineOutput != nullptr) lines = lineOutput->MakeLines(codes, translator);
}

void TileOutputSink::Take(const FoundTile& tile) {
  if (lines) {
    Count(static_cast<uint32_t>(tile.items.size()), 1);
    if (!lineOutput->WriteLine(*lines, tile, lineScratch)) Stop();
    return;
  }
  const uint32_t* items = Written(tile);
  output.WritePattern(static_cast<uint32_t>(tile.items.size()), items, tile.support, tile.area);
  StopIfFailed();
}

// A whole block is counted at once, with a single comparison against its longest tile. lineOutput
// is set here, because AsText offers this sink only when `lines` exists.
void TileOutputSink::TakeText(std::span<const char> text, uint64_t count, uint32_t maxLength) {
  Count(maxLength, count);
  lineOutput->WriteLines(text, count);
  StopIfFailed();
}

void TileOutputSink::TakePick(const FoundTile& tile, uint64_t covers) {
  const uint32_t* items = Written(tile);
  output.WritePick(static_cast<uint32_t>(tile.items.size()), items, tile.support, tile.area,
                   covers);
  StopIfFailed();
}

void TileOutputSink::Count(uint32_t length, uint64_t tiles) {
  numFound += tiles;
  if (length > maxLengthFound) maxLengthFound = length;
}

// The result points into the tile itself or into translationBuffer, so it holds only until the
// next call.
const uint32_t* TileOutputSink::Written(const FoundTile& tile) {
  const uint32_t length = static_cast<uint32_t>(tile.items.size());
  Count(length, 1);
  if (translator == nullptr) return tile.items.data();
  if (translationBuffer.size() < length) translationBuffer.resize(length);
  for (uint32_t i = 0; i < length; ++i) translationBuffer[i] = InputValue(tile.items[i]);
  // The buffer never shrinks, so the sort must end at `length`: after a tile of 5 items, one of 3
  // leaves two old values behind it.
  std::sort(translationBuffer.begin(), translationBuffer.begin() + length);
  return translationBuffer.data();
}

void TileOutputSink::StopIfFailed() {
  if (output.WriteFailed()) Stop();
}

void TileOutputSink::Stop() {
  // Relaxed order is enough, as the flag publishes no other data.
  if (stopControl != nullptr) stopControl->stopRequested.store(true, std::memory_order_relaxed);
}

uint32_t TileOutputSink::InputValue(uint32_t code) {
  // Grows on demand: code 7 with 3 entries present resizes to 8 and marks entries 3 to 7.
  if (code >= inputValues.size()) inputValues.resize(code + 1, kNotLookedUp);
  uint32_t& value = inputValues[code];
  if (value == kNotLookedUp) value = translator->TranslateBtoA(code);
  return value;
}
