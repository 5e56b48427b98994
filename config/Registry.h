#pragma once

// The search engines and the output formats, one line each, in the order the `engine` and
// `format` settings list them: the name the setting takes and the class whose file defines
// the entry. The settings table reads the names; the registries (search/EngineRegistry.h,
// croupier/OutputFormats.h) are made of the entries, so a line whose entry no file defines
// fails the link.
#define TILES_ENGINES(ENGINE) \
  ENGINE("fast", FastEngine)  \
  ENGINE("reference", ReferenceEngine)

#define TILES_FORMATS(FORMAT) \
  FORMAT("txt", TileFileOut)  \
  FORMAT("csv", TileCsvOut)   \
  FORMAT("jsonl", TileJsonlOut)
