#pragma once
#include <cstdint>
#include <string>

#include "croupier/FileOut.h"
#include "croupier/TileLineOutput.h"
#include "croupier/TileOutput.h"

// The tile pattern file: the tile settings in the setup, the longest tile in the statistics,
// and one line per tile: "length: items (area)".
class TileFileOut : public TileOutput, public FileOut, public TileLineOutput {
 public:
  TileFileOut(const std::string& path, const RunHeader& header, bool writeMeta, bool writeLengths);

  void WriteSetup() override;
  void WriteStatistics() override;
  void WriteFinalStatistics() override;
  void WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                    uint64_t area) override;

  TileLineOutput* AsLines() override { return this; }
  std::unique_ptr<const TileLines> MakeLines(std::span<const uint32_t> codes,
                                             const ItemTranslator* translator) const override;
  bool WriteLine(const TileLines& lines, const FoundTile& tile,
                 std::vector<uint32_t>& scratch) override;
  void WriteLines(std::span<const char> lines, uint64_t count) override;

 private:
  // A tile line with the items' words, as they are: words hold no blanks.
  void WriteWordPattern(uint32_t length, const uint32_t* items, uint64_t area);
  // One "name: value" setup line; the settings are written signed, as stored files have them.
  void WriteSetting(const char* name, uint32_t value);

  uint64_t maxLengthPos = 0;
  uint64_t coveredPos = 0;
};
