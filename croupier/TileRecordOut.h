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
  // Throws when `path` cannot be opened. `withCovers`: a tiling's records, each with the
  // cells its pick newly covers.
  TileRecordOut(const std::string& path, bool withCovers);

  void Finish() override;
  bool WriteFailed() const override { return text.Failed(); }
  void WritePattern(uint32_t length, const uint32_t* items, uint32_t support,
                    uint64_t area) override;
  void WritePick(uint32_t length, const uint32_t* items, uint32_t support, uint64_t area,
                 uint64_t covers) override;

 protected:
  // Appends the items, separated by `separator`.
  void AppendItems(const uint32_t* items, uint32_t length, char separator);
  // The word of item value `value`, with item words set.
  const std::string& WordOf(uint32_t value) const;
  // One record; `covers` only in a tiling's records.
  virtual void WriteRecord(uint32_t length, const uint32_t* items, uint32_t support,
                           uint64_t area, uint64_t covers) = 0;

  bool withCovers;
  AtomicOutputFile out;
  WriteBuffer text;
  std::string field;  // an escaped field, kept for its room
};

// "length,support,area,items" with the items separated by blanks, after a header line;
// a tiling adds ",covers".
class TileCsvOut : public TileRecordOut {
 public:
  TileCsvOut(const std::string& path, bool withCovers);

 protected:
  void WriteRecord(uint32_t length, const uint32_t* items, uint32_t support, uint64_t area,
                   uint64_t covers) override;
};

// One JSON object per line: {"items":[...],"length":n,"support":s,"area":a}; a tiling adds
// "covers":c.
class TileJsonlOut : public TileRecordOut {
 public:
  TileJsonlOut(const std::string& path, bool withCovers);

 protected:
  void WriteRecord(uint32_t length, const uint32_t* items, uint32_t support, uint64_t area,
                   uint64_t covers) override;
};
