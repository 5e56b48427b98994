#pragma once
#include <string>

#include "search/SearchEngine.h"

class Config;

// What a run shows besides the console lines every form prints.
struct RunStyle {
  bool datasetIsPath = false;  // `dbname` is a file path, unless a bare name of no file here
  bool progress = false;       // a status line on standard error while mining
  bool writerProgress = true;  // the pattern writers' line every 10000 tiles
  bool summary = false;        // reading and mining times and the peak memory, after the run
  bool plainLines = false;     // the option form's lines on the dataset and the output
  EngineWrapper wrapEngine;    // when set, what the settings' engine runs inside
};

// Loads the dataset the settings name, mines it into the output they name and prints the
// console lines. Errors are thrown to the caller, which reports them. Returns the exit
// status: 0, or for a search stopped early 128 + the signal (SIGINT, SIGTERM, or SIGPIPE
// for a console that closed).
int MineWithSettings(Config& config, const RunStyle& style);

// Loads the dataset the settings name and writes it as a native database file at `path`.
void ConvertDataset(Config& config, const RunStyle& style, const std::string& path);
