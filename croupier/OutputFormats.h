#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "config/Registry.h"
#include "croupier/RunHeader.h"
#include "croupier/TileOutput.h"

// Opens a format's writer for `path`; throws when the file cannot be opened. `header` must
// outlive the writer. Each format's file defines its own, `Open<Class>`, for its line in
// config/Registry.h.
using TileOutputOpener = std::unique_ptr<TileOutput> (*)(const std::string& path,
                                                         const RunHeader& header);

#define TILES_DECLARE_FORMAT_OPENER(name, Writer, description) \
  std::unique_ptr<TileOutput> Open##Writer(const std::string& path, const RunHeader& header);
TILES_FORMATS(TILES_DECLARE_FORMAT_OPENER)
#undef TILES_DECLARE_FORMAT_OPENER

// One output format: its name in the `format` setting and how its writer is opened.
struct OutputFormat {
  std::string_view name;
  TileOutputOpener open;
};

// Every format, in the order the `format` setting lists them.
std::span<const OutputFormat> OutputFormats();

// The writer of the format called `name`; throws a message naming it when there is none.
std::unique_ptr<TileOutput> OpenTileOutput(const std::string& name, const std::string& path,
                                           const RunHeader& header);
