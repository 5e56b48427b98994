#pragma once

// The search engines and the output formats, one line each, in the order the `engine` and
// `format` settings list them: the name the setting takes, the class whose file defines the
// entry, and what the setting's help says of the choice after its name (empty: nothing). The
// settings table reads the names and descriptions; the registries (search/EngineRegistry.h,
// croupier/OutputFormats.h) are made of the entries, so a line whose entry no file defines
// fails the link.
#define TILES_ENGINES(ENGINE)    \
  ENGINE("fast", FastEngine, "") \
  ENGINE("reference", ReferenceEngine, "the literal depth-first search")

#define TILES_FORMATS(FORMAT)                                                            \
  FORMAT("txt", TileFileOut, "the pattern file")                                         \
  FORMAT("csv", TileCsvOut,                                                              \
         "a header line length,support,area,items and one line per tile with its items " \
         "separated by blanks")                                                          \
  FORMAT("jsonl", TileJsonlOut, "one JSON object per tile with items, length, support and area")
