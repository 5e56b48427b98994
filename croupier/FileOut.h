#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "croupier/PatternOutput.h"

// Text pattern file: a head with the setup and fixed-width statistics placeholders, which
// are overwritten in place once mining has finished, then one line per pattern.
class FileOut : public virtual PatternOutput {
 public:
  // Opens (truncates) `path`; throws when it cannot be opened.
  FileOut(const std::string& path, Croupier* miner, bool writeMeta);
  ~FileOut() override;

  // Fills in the statistics; throws if any earlier write failed, so that a damaged file keeps
  // its placeholders.
  void Finish() override;

  virtual void WriteHeader();
  virtual void WriteSetup();
  virtual void WriteStatistics();
  virtual void WriteFinalStatistics();

 protected:
  void CloseFile();

  FILE* file = nullptr;
  bool writeMeta;
  fpos_t numFoundPos{};
  bool writeLengths = true;
};
