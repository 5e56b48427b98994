#include "croupier/FileOut.h"

#include <cinttypes>

#include "croupier/Croupier.h"

FileOut::FileOut(const std::string& path, Croupier* miner, bool writeMeta)
    : PatternOutput(miner), writeMeta(writeMeta) {
  file = fopen(path.c_str(), "w");
  if (file == nullptr)
    throw std::string("FileOut::FileOut - Unable to open file '") + path +
        "', so, dude, where should I leave my patterns?";
}

FileOut::~FileOut() { CloseFile(); }

void FileOut::CloseFile() {
  if (file != nullptr) fclose(file);
  file = nullptr;
}

void FileOut::Finish() {
  if (file != nullptr) {
    if (fflush(file) != 0 || ferror(file) != 0)
      throw std::string("FileOut::Finish - Error while writing the patterns");
    if (writeMeta) WriteFinalStatistics();
  }
  finished = true;
}

void FileOut::WriteHeader() {
  if (!writeMeta) return;
  fprintf(file, "qel-txt-%s\n", miner->GetPatternType().c_str());
  WriteSetup();
  WriteStatistics();
  fprintf(file, " -: patterns\n");
}

void FileOut::WriteSetup() {
  if (!writeMeta) return;
  fprintf(file, " -: setup\n");
  fprintf(file, "database: %s\n", miner->GetDatabaseName().c_str());
  fprintf(file, "hasSepNumRows: %d\n", hasSepNumRows ? 1 : 0);
  fprintf(file, "patternType: %s\n", miner->GetPatternType().c_str());
}

void FileOut::WriteStatistics() {
  if (!writeMeta) return;
  fprintf(file, " -: statistics\n");
  fgetpos(file, &numFoundPos);
  fprintf(file, "unfinished                    \n");
}

void FileOut::WriteFinalStatistics() {
  if (!writeMeta) return;
  fsetpos(file, &numFoundPos);
  fprintf(file, "numFound: %" PRIu64, numPatterns);
}
