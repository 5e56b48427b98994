/*
 * Builds the format table from the TILES_FORMATS list at compile time and opens a writer by its
 * exact name in that table.
 */
#include "croupier/OutputFormats.h"

#include <array>

namespace {

#define TILES_FORMAT_ENTRY(name, Writer, description) OutputFormat{name, &Open##Writer},
constexpr std::array kFormats = {TILES_FORMATS(TILES_FORMAT_ENTRY)};
#undef TILES_FORMAT_ENTRY

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kFormats; }

std::unique_ptr<TileOutput> OpenTileOutput(const std::string& name, const std::string& path,
                                           const RunHeader& header) {
  for (const OutputFormat& format : kFormats)
    if (format.name == name) return format.open(path, header);
  // This throws a std::string, which a handler for std::exception does not catch.
  throw "OpenTileOutput - Unknown output format '" + name + "'.";
}
