#include "croupier/TileOutputSink.h"

#include "croupier/TileOutput.h"
#include "db/ItemTranslator.h"
#include "support/ArrayUtils.h"

TileOutputSink::TileOutputSink(TileOutput& output, const ItemTranslator* translator,
                               uint64_t& numFound, uint32_t& maxLengthFound)
    : output(output), translator(translator), numFound(numFound), maxLengthFound(maxLengthFound) {}

void TileOutputSink::Take(const FoundTile& tile) {
  const uint32_t length = static_cast<uint32_t>(tile.items.size());
  ++numFound;
  if (length > maxLengthFound) maxLengthFound = length;
  const uint32_t* items = tile.items.data();
  if (translator != nullptr) {
    if (translationBuffer.size() < length) translationBuffer.resize(length);
    for (uint32_t i = 0; i < length; ++i) translationBuffer[i] = translator->TranslateBtoA(items[i]);
    if (length > 1) ArrayUtils::QSortAsc(translationBuffer.data(), 0, static_cast<int32_t>(length - 1));
    items = translationBuffer.data();
  }
  output.WritePattern(length, items, tile.support, tile.area);
}
