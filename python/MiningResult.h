#pragma once
#include <pybind11/pybind11.h>

#include <memory>
#include <string>

#include "KeptRows.h"
#include "LoadedDatabase.h"
#include "MinedTiles.h"
#include "config/Config.h"
#include "croupier/TileSearchMiner.h"

// One mining call: the database, the settings, the miner that ran them and the tiles it found.
// The pattern file writer reads the settings and statistics from the miner, so all of them
// live as long as the tiles.
struct MiningResult {
  LoadedDatabase source;
  std::unique_ptr<Config> config = std::make_unique<Config>();
  std::unique_ptr<TileSearchMiner> miner;  // refers to *config
  MinedTiles tiles;
  // The rows of each tile, when mining was asked to keep them; else null.
  std::unique_ptr<KeptRows> rows;

  // The items of tile i as Python sees them.
  pybind11::tuple ItemsOf(size_t i) const;
  // The rows of tile i as a tuple, or None when they were not kept.
  pybind11::object RowsOf(size_t i) const;
  // Writes the file of output format `format` (txt: the pattern file) that the command line
  // writes for the same database and settings.
  void WriteFile(const std::string& path, const std::string& format) const;
  // Writes the SVG picture of the best tiles over the database, as the command line's --svg.
  void WritePicture(const std::string& path) const;
};

// mine(): reads or builds the database, mines it with the keyword arguments (and `verbose`,
// `keep_rows`).
std::shared_ptr<MiningResult> Mine(pybind11::handle data, const pybind11::kwargs& keywords);
