/*
 * Writes tiles as text lines, either from item values one tile at a time or from lines that
 * TileLines formats. Both ways append to the same text buffer and add to numPatterns, whose total
 * ends up in the statistics. With meta data, the constructor writes the head first and remembers
 * where its placeholders stand, and FileOut::Finish has them overwritten at the end.
 */
#include "croupier/TileFileOut.h"

#include "croupier/OutputFormats.h"
#include "croupier/TileSearchMiner.h"
#include "db/ItemTranslator.h"

namespace {

// Both widths must match the placeholders in WriteStatistics, newline not counted. "maxSetLength:
// " is 14 characters and a 32-bit number at most 10, which just fills the 24.
constexpr uint64_t kMaxSetLengthWidth = 24;
constexpr uint64_t kCoveredWidth = 30;

}  // namespace

TileFileOut::TileFileOut(const std::string& path, const RunHeader& header, bool writeMeta,
                         bool writeLengths)
    : PatternOutput(nullptr), FileOut(path, header, writeMeta) {
  this->writeLengths = writeLengths;
  // The head is written here and not in FileOut's constructor, because virtual calls made there
  // would not yet reach this class's WriteSetup and WriteStatistics.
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
  const RunSettings& settings = header.settings;
  WriteSetting("minArea: ", settings.minArea);
  WriteSetting("minWidth: ", settings.minTileLength);
  if (settings.maxTileLength != TileSearchMiner::NoMaxTileLength)
    WriteSetting("maxWidth: ", settings.maxTileLength);
  if (settings.topk != 0) WriteSetting("topk: ", settings.topk);
  if (settings.closed) WriteSetting("closed: ", 1);
  if (settings.tiling != 0) WriteSetting("tiling: ", settings.tiling);
}

void TileFileOut::WriteStatistics() {
  if (!writeMeta) return;
  FileOut::WriteStatistics();
  maxLengthPos = text.Position();
  text.Append("unfinished              \n");
  // WriteFinalStatistics must test the same condition: without this placeholder coveredPos stays
  // 0, and a backfill there would overwrite the start of the file.
  if (header.settings.tiling == 0) return;
  coveredPos = text.Position();
  text.Append("unfinished                    \n");
}

void TileFileOut::WriteFinalStatistics() {
  if (!writeMeta) return;
  FileOut::WriteFinalStatistics();
  // Backfills follow file order, since each moves only what comes after it. "numFound: 1234567
  // (interrupted)" has 31 characters for a width of 30, so this line is then found one position
  // further on.
  Backfill(maxLengthPos, kMaxSetLengthWidth,
           "maxSetLength: " + std::to_string(header.maxLengthFound));
  if (header.settings.tiling != 0)
    Backfill(coveredPos, kCoveredWidth, "covered: " + std::to_string(header.cellsCovered));
}

void TileFileOut::WritePattern(uint32_t length, const uint32_t* items, uint32_t,
                               uint64_t area) {
  // Words have no fixed longest length, so they cannot use the reservation below, which counts on
  // 11 characters per item.
  if (itemWords != nullptr) {
    WriteWordPattern(length, items, area);
    return;
  }
  // Every item (at most 10 digits) and a blank between the length and the area.
  char* at = text.Reserve(TileLines::kLengthRoom + 11 * static_cast<size_t>(length) +
                          TileLines::kAreaRoom);
  if (writeLengths) at = TileLines::PutLength(at, length);
  for (uint32_t i = 0; i < length; ++i) {
    at = WriteBuffer::PutNumber(at, items[i]);
    *at++ = ' ';
  }
  text.Advance(TileLines::PutArea(at, area));
  ++numPatterns;
  Tick();
}

void TileFileOut::WriteWordPattern(uint32_t length, const uint32_t* items, uint64_t area) {
  if (writeLengths) {
    text.AppendNumber(static_cast<int32_t>(length));
    text.Append(": ");
  }
  for (uint32_t i = 0; i < length; ++i) {
    text.Append(itemWords->WordOfValue(items[i]));
    text.Append(' ');
  }
  text.Append('(');
  text.AppendNumber(area);
  text.Append(")\n");
  ++numPatterns;
  Tick();
}

std::unique_ptr<const TileLines> TileFileOut::MakeLines(std::span<const uint32_t> codes,
                                                        const ItemTranslator* translator) const {
  return TileLines::Make(codes, translator, itemWords, writeLengths);
}

bool TileFileOut::WriteLine(const TileLines& lines, const FoundTile& tile,
                            std::vector<uint32_t>& scratch) {
  char* at = text.Reserve(lines.MaxBytes(static_cast<uint32_t>(tile.items.size())));
  // Format throws for an unlisted item before Advance is reached, so a half-made line is not added
  // to the text.
  text.Advance(lines.Format(at, tile, scratch));
  ++numPatterns;
  Tick();
  return !text.Failed();
}

void TileFileOut::WriteLines(std::span<const char> lines, uint64_t count) {
  text.Append(std::string_view(lines.data(), lines.size()));
  // The total goes up before Tick, which works out its marks from it: after 9990 tiles, a batch of
  // 20 gives 10010, passes the mark at 10000 and leaves 10 towards the next.
  numPatterns += count;
  Tick(count);
}

// The pattern file; `outFileType` may ask for tile lines alone (-nometa) or without their
// lengths (-nolength).
std::unique_ptr<TileOutput> OpenTileFileOut(const std::string& path, const RunHeader& header) {
  // The options are looked for anywhere in the string and can be combined.
  const std::string& type = header.settings.outFileType;
  const bool writeMeta = type.find("-nometa") == std::string::npos;
  const bool writeLengths = type.find("-nolength") == std::string::npos;
  return std::make_unique<TileFileOut>(path, header, writeMeta, writeLengths);
}
