/*
 * Writes tiles as CSV or JSON lines into a file that is committed only by a successful Finish.
 * WritePattern and WritePick both lead to the WriteRecord of the derived class, which appends one
 * record to the `text` buffer. Finish flushes that buffer and then commits the file, or discards
 * it after a write error or an interrupted run. An interruption has to be marked before Finish is
 * called.
 */
#include "croupier/TileRecordOut.h"

#include <cstring>

#include "croupier/OutputFormats.h"
#include "db/ItemTranslator.h"
#include "support/RecordText.h"

// `text` is built on the stream of `out`, so `out` must stay declared before it in the class.
TileRecordOut::TileRecordOut(const std::string& path, bool withCovers)
    : PatternOutput(nullptr), withCovers(withCovers), out(path), text(out.Stream()) {
  if (!out.IsOpen())
    throw "TileRecordOut::TileRecordOut - Unable to open file '" + path + "': " +
        out.ErrorText();
}

void TileRecordOut::Finish() {
  if (out.IsOpen()) {
    // Buffered bytes may fail only when they are written, so the check for failure has to follow
    // the flush.
    text.Flush();
    if (text.Failed()) {
      out.Discard();
      throw "TileRecordOut::Finish - Error while writing the tiles: " +
          std::string(std::strerror(text.FailureCode()));
    }
    // An interruption is no error: the file is dropped, the drop is recorded for the caller and
    // the output still counts as finished.
    if (interrupted) {
      out.Discard();
      droppedInterrupted = true;
    } else if (!out.Commit()) {
      throw "TileRecordOut::Finish - Error while writing the tiles: " + out.ErrorText();
    }
  }
  finished = true;
}

void TileRecordOut::AppendItems(const uint32_t* items, uint32_t length, char separator) {
  // Items 3, 5, 8 with a blank give "3 5 8"; no items give nothing.
  for (uint32_t i = 0; i < length; ++i) {
    if (i > 0) text.Append(separator);
    text.AppendNumber(items[i]);
  }
}

// Needs itemWords set; both callers test it first.
const std::string& TileRecordOut::WordOf(uint32_t value) const {
  return itemWords->WordOfValue(value);
}

void TileRecordOut::WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                                 uint64_t area) {
  // A plain tile has no newly covered cells to report, so 0 stands in the covers field if the
  // records have one.
  WriteRecord(length, items, support, area, 0);
}

void TileRecordOut::WritePick(uint32_t length, const uint32_t* items, uint32_t support,
                              uint64_t area, uint64_t covers) {
  WriteRecord(length, items, support, area, covers);
}

// PatternOutput is a virtual base: every writer class names its constructor.
TileCsvOut::TileCsvOut(const std::string& path, bool withCovers)
    : PatternOutput(nullptr), TileRecordOut(path, withCovers) {
  // Written on construction so that it precedes every record. Its columns must keep the order in
  // which WriteRecord appends them.
  text.Append(withCovers ? "length,support,area,items,covers\n" : "length,support,area,items\n");
}

// Two items 3 and 5 with support 4 give "2,4,8,3 5"; in a tiling where the pick newly covers 6
// cells, ",6" follows.
void TileCsvOut::WriteRecord(uint32_t length, const uint32_t* items, uint32_t support,
                             uint64_t area, uint64_t covers) {
  text.AppendNumber(length);
  text.Append(',');
  text.AppendNumber(support);
  text.Append(',');
  text.AppendNumber(area);
  text.Append(',');
  if (itemWords != nullptr) {
    // The blank-separated words are one field, quoted when a word needs it.
    std::string words;
    for (uint32_t i = 0; i < length; ++i) {
      if (i > 0) words += ' ';
      words += WordOf(items[i]);
    }
    field.clear();
    AppendCsvField(field, words);
    text.Append(field);
  } else {
    // Numbers separated by blanks contain no comma or quote, so they need no escaping.
    AppendItems(items, length, ' ');
  }
  if (withCovers) {
    text.Append(',');
    text.AppendNumber(covers);
  }
  text.Append('\n');
  ++numPatterns;
  Tick();
}

TileJsonlOut::TileJsonlOut(const std::string& path, bool withCovers)
    : PatternOutput(nullptr), TileRecordOut(path, withCovers) {}

// Two items 3 and 5 with support 4 give {"items":[3,5],"length":2,"support":4,"area":8}.
void TileJsonlOut::WriteRecord(uint32_t length, const uint32_t* items, uint32_t support,
                               uint64_t area, uint64_t covers) {
  text.Append("{\"items\":[");
  if (itemWords != nullptr) {
    field.clear();
    for (uint32_t i = 0; i < length; ++i) {
      if (i > 0) field += ',';
      // Each word is escaped as a string of its own, with the commas outside, unlike the CSV field
      // that is escaped as a whole.
      AppendJsonString(field, WordOf(items[i]));
    }
    text.Append(field);
  } else {
    AppendItems(items, length, ',');
  }
  text.Append("],\"length\":");
  text.AppendNumber(length);
  text.Append(",\"support\":");
  text.AppendNumber(support);
  text.Append(",\"area\":");
  text.AppendNumber(area);
  if (withCovers) {
    text.Append(",\"covers\":");
    text.AppendNumber(covers);
  }
  text.Append("}\n");
  ++numPatterns;
  Tick();
}

// The records need nothing of the run but whether they are a tiling's.
std::unique_ptr<TileOutput> OpenTileCsvOut(const std::string& path, const RunHeader& header) {
  // The same setting makes the miner hand over picks with their covers, so the column and its
  // values go together.
  return std::make_unique<TileCsvOut>(path, header.settings.tiling != 0);
}

std::unique_ptr<TileOutput> OpenTileJsonlOut(const std::string& path, const RunHeader& header) {
  return std::make_unique<TileJsonlOut>(path, header.settings.tiling != 0);
}
