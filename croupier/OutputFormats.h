#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "croupier/RunHeader.h"
#include "croupier/TileOutput.h"

// One output format: its name in the `format` setting and how its writer is opened. A new
// format is a writer of its own file and one line of the list in OutputFormats.cpp.
struct OutputFormat {
  std::string_view name;
  // Opens the writer for `path`; throws when the file cannot be opened. `header` must
  // outlive the writer.
  std::unique_ptr<TileOutput> (*open)(const std::string& path, const RunHeader& header);
};

// Every format, in the order the `format` setting lists them.
std::span<const OutputFormat> OutputFormats();

// The writer of the format called `name`; throws a message naming it when there is none.
std::unique_ptr<TileOutput> OpenTileOutput(const std::string& name, const std::string& path,
                                           const RunHeader& header);
