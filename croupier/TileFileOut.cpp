#include "croupier/TileFileOut.h"

#include <cinttypes>

#include "croupier/TileMiner.h"

TileFileOut::TileFileOut(const std::string& path, TileMiner* tileMiner, bool writeMeta,
                         bool writeLengths)
    : PatternOutput(tileMiner), FileOut(path, tileMiner, writeMeta), tileMiner(tileMiner) {
  this->writeLengths = writeLengths;
  if (writeMeta) WriteHeader();
}

void TileFileOut::WriteSetup() {
  if (!writeMeta) return;
  FileOut::WriteSetup();
  // The setting is written as stored files have it, signed; only tile areas print unsigned.
  fprintf(file, "minArea: %d\n", static_cast<int32_t>(tileMiner->GetMinArea()));
  fprintf(file, "minWidth: %d\n", static_cast<int32_t>(tileMiner->GetMinTileLength()));
  if (tileMiner->GetMaxTileLength() != TileMiner::NoMaxTileLength)
    fprintf(file, "maxWidth: %d\n", static_cast<int32_t>(tileMiner->GetMaxTileLength()));
  if (tileMiner->GetTopK() != 0)
    fprintf(file, "topk: %d\n", static_cast<int32_t>(tileMiner->GetTopK()));
}

void TileFileOut::WriteStatistics() {
  if (!writeMeta) return;
  FileOut::WriteStatistics();
  fgetpos(file, &maxLengthPos);
  fprintf(file, "unfinished              \n");
}

void TileFileOut::WriteFinalStatistics() {
  if (!writeMeta) return;
  FileOut::WriteFinalStatistics();
  fsetpos(file, &maxLengthPos);
  fprintf(file, "maxSetLength: %u", tileMiner->GetMaxLengthFound());
  CloseFile();
}

void TileFileOut::WritePattern(uint32_t length, const uint32_t* items, uint32_t,
                               uint64_t area) {
  if (writeLengths) fprintf(file, "%d: ", static_cast<int32_t>(length));
  for (uint32_t i = 0; i < length; ++i) fprintf(file, "%u ", items[i]);
  fprintf(file, "(%" PRIu64 ")\n", area);
  ++numPatterns;
  Tick();
}
