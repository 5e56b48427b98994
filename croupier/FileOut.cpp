#include "croupier/FileOut.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "croupier/Croupier.h"

namespace {

constexpr uint64_t kNumFoundWidth = 30;

std::string OpenFailure(const std::string& path) {
  return "FileOut::FileOut - Unable to open file '" + path +
         "', so, dude, where should I leave my patterns?";
}

std::string WriteFailure(const std::string& reason) {
  return "FileOut::Finish - Error while writing the patterns: " + reason;
}

// Moves the bytes from `from` to the end of the file `by` bytes back, last block first.
bool MoveTail(FILE* file, uint64_t from, uint64_t by) {
  if (fseeko(file, 0, SEEK_END) != 0) return false;
  uint64_t end = static_cast<uint64_t>(ftello(file));
  std::vector<char> block(1 << 20);
  while (end > from) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(block.size(), end - from));
    end -= count;
    if (fseeko(file, static_cast<off_t>(end), SEEK_SET) != 0 ||
        fread(block.data(), 1, count, file) != count ||
        fseeko(file, static_cast<off_t>(end + by), SEEK_SET) != 0 ||
        fwrite(block.data(), 1, count, file) != count)
      return false;
  }
  return true;
}

}  // namespace

FileOut::FileOut(const std::string& path, Croupier* miner, bool writeMeta)
    : PatternOutput(miner),
      out(path, writeMeta ? AtomicOutputFile::Access::kRepositionable
                          : AtomicOutputFile::Access::kSequential),
      text(out.Stream()),
      writeMeta(writeMeta) {
  if (!out.IsOpen()) throw OpenFailure(path);
}

FileOut::~FileOut() = default;

void FileOut::Finish() {
  if (out.IsOpen()) {
    text.Flush();
    if (interrupted && !writeMeta) {
      out.Discard();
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
  text.Append(miner->GetPatternType());
  text.Append('\n');
  WriteSetup();
  WriteStatistics();
  text.Append(" -: patterns\n");
}

void FileOut::WriteSetup() {
  if (!writeMeta) return;
  text.Append(" -: setup\ndatabase: ");
  text.Append(miner->GetDatabaseName());
  text.Append("\nhasSepNumRows: ");
  text.AppendNumber(hasSepNumRows ? 1 : 0);
  text.Append("\npatternType: ");
  text.Append(miner->GetPatternType());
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
  FILE* file = out.Stream();
  position += shifted;
  const uint64_t moved = line.size() > width ? line.size() - width : 0;
  const bool written =
      fflush(file) == 0 && (moved == 0 || MoveTail(file, position + width, moved)) &&
      fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 &&
      fwrite(line.data(), 1, line.size(), file) == line.size();
  if (!written) throw WriteFailure(std::strerror(errno));
  shifted += moved;
}
