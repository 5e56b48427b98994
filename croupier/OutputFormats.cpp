#include "croupier/OutputFormats.h"

#include <array>

#include "croupier/TileFileOut.h"
#include "croupier/TileRecordOut.h"

namespace {

// The pattern file; `outFileType` may ask for tile lines alone (-nometa) or without their
// lengths (-nolength).
std::unique_ptr<TileOutput> OpenPatternFile(const std::string& path, const RunHeader& header) {
  const std::string& type = header.settings.outFileType;
  const bool writeMeta = type.find("-nometa") == std::string::npos;
  const bool writeLengths = type.find("-nolength") == std::string::npos;
  return std::make_unique<TileFileOut>(path, header, writeMeta, writeLengths);
}

// A writer that needs nothing of the run but its tiles and whether they are a tiling's.
template <class Writer>
std::unique_ptr<TileOutput> OpenRecords(const std::string& path, const RunHeader& header) {
  return std::make_unique<Writer>(path, header.settings.tiling != 0);
}

constexpr std::array kFormats = {
    OutputFormat{"txt", &OpenPatternFile},
    OutputFormat{"csv", &OpenRecords<TileCsvOut>},
    OutputFormat{"jsonl", &OpenRecords<TileJsonlOut>},
};

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kFormats; }

std::unique_ptr<TileOutput> OpenTileOutput(const std::string& name, const std::string& path,
                                           const RunHeader& header) {
  for (const OutputFormat& format : kFormats)
    if (format.name == name) return format.open(path, header);
  throw "OpenTileOutput - Unknown output format '" + name + "'.";
}
