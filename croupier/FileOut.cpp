#include "croupier/FileOut.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/FileUtils.h"
#include "support/PrintableText.h"

namespace {

constexpr uint64_t kNumFoundWidth = 30;

// The system's reason last, so that the known start of the line stays as it was.
std::string OpenFailure(const std::string& path, const std::string& reason) {
  return "FileOut::FileOut - Unable to open file '" + path +
         "', so, dude, where should I leave my patterns? (" + reason + ")";
}

std::string WriteFailure(const std::string& reason) {
  return "FileOut::Finish - Error while writing the patterns: " + reason;
}

// The header's numbers are filled in at the end, which a file written straight through cannot
// take: it is staged whole in a temporary. Nothing written to the null device is kept, so
// there the numbers are left as they are and nothing is staged (a benchmark's -o /dev/null
// would otherwise write all its tiles to /tmp first).
AtomicOutputFile::Access AccessFor(const std::string& path, bool writeMeta) {
  return writeMeta && !NamesNullDevice(path) ? AtomicOutputFile::Access::kRepositionable
                                             : AtomicOutputFile::Access::kSequential;
}

}  // namespace

FileOut::FileOut(const std::string& path, const RunHeader& header, bool writeMeta)
    : PatternOutput(nullptr),
      header(header),
      out(path, AccessFor(path, writeMeta)),
      text(out.Stream()),
      writeMeta(writeMeta) {
  if (!out.IsOpen()) throw OpenFailure(path, out.ErrorText());
}

FileOut::~FileOut() = default;

void FileOut::Finish() {
  if (out.IsOpen()) {
    text.Flush();
    if (text.Failed()) {
      // A search stopped by the failure is not an interrupted one: the run fails.
      out.Discard();
      throw WriteFailure(std::strerror(text.FailureCode()));
    }
    if (interrupted && !writeMeta) {
      out.Discard();
      droppedInterrupted = true;
    } else {
      if (writeMeta) WriteFinalStatistics();
      if (!out.Commit()) throw WriteFailure(out.ErrorText());
    }
  }
  finished = true;
}

void FileOut::WriteHeader() {
  if (!writeMeta) return;
  text.Append("qel-txt-");
  text.Append(header.patternType);
  text.Append('\n');
  WriteSetup();
  WriteStatistics();
  text.Append(" -: patterns\n");
}

void FileOut::WriteSetup() {
  if (!writeMeta) return;
  text.Append(" -: setup\ndatabase: ");
  text.Append(PrintableText(header.databaseName));
  text.Append("\nhasSepNumRows: ");
  text.AppendNumber(hasSepNumRows ? 1 : 0);
  text.Append("\npatternType: ");
  text.Append(header.patternType);
  text.Append('\n');
}

void FileOut::WriteStatistics() {
  if (!writeMeta) return;
  text.Append(" -: statistics\n");
  numFoundPos = text.Position();
  text.Append("unfinished                    \n");
}

void FileOut::WriteFinalStatistics() {
  if (!writeMeta) return;
  std::string line = "numFound: " + std::to_string(numPatterns);
  if (interrupted) line += " (interrupted)";
  Backfill(numFoundPos, kNumFoundWidth, line);
}

void FileOut::Backfill(uint64_t position, uint64_t width, const std::string& line) {
  if (!out.IsRepositionable()) return;
  // A shorter line leaves the rest of the placeholder's blanks as the padding.
  const uint64_t replaced = std::min<uint64_t>(width, line.size());
  if (!FileUtils::ReplaceRange(out.Stream(), position + shifted, replaced, line))
    throw WriteFailure(std::strerror(errno));
  shifted += line.size() - replaced;
}
