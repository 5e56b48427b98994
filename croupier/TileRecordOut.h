#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "croupier/TileOutput.h"
#include "support/AtomicOutputFile.h"
#include "support/WriteBuffer.h"

// Tiles as machine-readable records for other tools, one line each, in the order the
// pattern file lists them. The file replaces its target only when complete; an interrupted
// run leaves no such file, since nothing in it could say that it is cut short.
class TileRecordOut : public TileOutput {
 public:
  // Throws when `path` cannot be opened.
  explicit TileRecordOut(const std::string& path);

  void Finish() override;
  bool WriteFailed() const override { return text.Failed(); }

 protected:
  // Appends the items, separated by `separator`.
  void AppendItems(const uint32_t* items, uint32_t length, char separator);
  // The word of item value `value`, with item words set.
  const std::string& WordOf(uint32_t value) const;

  AtomicOutputFile out;
  WriteBuffer text;
  std::string field;  // an escaped field, kept for its room
};

// "length,support,area,items" with the items separated by blanks, after a header line.
class TileCsvOut : public TileRecordOut {
 public:
  explicit TileCsvOut(const std::string& path);
  void WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                    uint64_t area) override;
};

// One JSON object per line: {"items":[...],"length":n,"support":s,"area":a}.
class TileJsonlOut : public TileRecordOut {
 public:
  explicit TileJsonlOut(const std::string& path);
  void WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                    uint64_t area) override;
};
