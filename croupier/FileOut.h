#pragma once
#include <cstdint>
#include <string>

#include "croupier/PatternOutput.h"
#include "croupier/RunHeader.h"
#include "support/AtomicOutputFile.h"
#include "support/WriteBuffer.h"

// Text pattern file: a head with the setup and fixed-width statistics placeholders, which
// are overwritten once mining has finished, then one line per pattern. The file replaces its
// target only when Finish completes it; until then the target keeps what it held.
class FileOut : public virtual PatternOutput {
 public:
  // Opens the output for `path`; throws when it cannot be opened. `header` is read as the head
  // and the statistics are written, so it must outlive the writer.
  FileOut(const std::string& path, const RunHeader& header, bool writeMeta);
  // A file that was not finished is dropped.
  ~FileOut() override;

  // Fills in the statistics (marked when interrupted) and completes the file; throws if any
  // write failed. An interrupted file without meta data has nothing to mark and is dropped.
  void Finish() override;
  bool WriteFailed() const override { return text.Failed(); }

  virtual void WriteHeader();
  virtual void WriteSetup();
  virtual void WriteStatistics();
  virtual void WriteFinalStatistics();

 protected:
  // Writes `line` over the placeholder of `width` characters that was written at `position`;
  // a longer line moves the rest of the file back. Placeholders are filled in file order.
  void Backfill(uint64_t position, uint64_t width, const std::string& line);

  const RunHeader& header;
  AtomicOutputFile out;
  WriteBuffer text;
  bool writeMeta;
  uint64_t numFoundPos = 0;
  // How far earlier backfills moved the rest of the file.
  uint64_t shifted = 0;
  bool writeLengths = true;
};
