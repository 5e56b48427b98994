#include "croupier/TileFileOut.h"

#include "croupier/TileMiner.h"

namespace {

constexpr uint64_t kMaxSetLengthWidth = 24;

}  // namespace

TileFileOut::TileFileOut(const std::string& path, TileMiner* tileMiner, bool writeMeta,
                         bool writeLengths)
    : PatternOutput(tileMiner), FileOut(path, tileMiner, writeMeta), tileMiner(tileMiner) {
  this->writeLengths = writeLengths;
  if (writeMeta) WriteHeader();
}

void TileFileOut::WriteSetting(const char* name, uint32_t value) {
  text.Append(name);
  // -1 in the settings stands for the largest value, and is written as that value.
  text.AppendNumber(value);
  text.Append('\n');
}

void TileFileOut::WriteSetup() {
  if (!writeMeta) return;
  FileOut::WriteSetup();
  WriteSetting("minArea: ", tileMiner->GetMinArea());
  WriteSetting("minWidth: ", tileMiner->GetMinTileLength());
  if (tileMiner->GetMaxTileLength() != TileMiner::NoMaxTileLength)
    WriteSetting("maxWidth: ", tileMiner->GetMaxTileLength());
  if (tileMiner->GetTopK() != 0) WriteSetting("topk: ", tileMiner->GetTopK());
}

void TileFileOut::WriteStatistics() {
  if (!writeMeta) return;
  FileOut::WriteStatistics();
  maxLengthPos = text.Position();
  text.Append("unfinished              \n");
}

void TileFileOut::WriteFinalStatistics() {
  if (!writeMeta) return;
  FileOut::WriteFinalStatistics();
  Backfill(maxLengthPos, kMaxSetLengthWidth,
           "maxSetLength: " + std::to_string(tileMiner->GetMaxLengthFound()));
}

void TileFileOut::WritePattern(uint32_t length, const uint32_t* items, uint32_t,
                               uint64_t area) {
  // "length: ", every item and a blank, "(area)\n": at most 13 + 11 * length + 23 characters.
  char* at = text.Reserve(36 + 11 * static_cast<size_t>(length));
  if (writeLengths) {
    at = WriteBuffer::PutNumber(at, static_cast<int32_t>(length));
    *at++ = ':';
    *at++ = ' ';
  }
  for (uint32_t i = 0; i < length; ++i) {
    at = WriteBuffer::PutNumber(at, items[i]);
    *at++ = ' ';
  }
  *at++ = '(';
  at = WriteBuffer::PutNumber(at, area);
  *at++ = ')';
  *at++ = '\n';
  text.Advance(at);
  ++numPatterns;
  Tick();
}
