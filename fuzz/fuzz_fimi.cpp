// A FIMI text read in blocks of a size the first byte picks: the block scan must read it as
// the line parser does, rows and refusals alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "db/FimiRows.h"
#include "support/FileHandle.h"

namespace {

// The rows, or the error text, of reading `text` so.
std::string Outcome(const std::string& path, size_t blockBytes, bool lineByLine) {
  const FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) return "unreadable";
  FimiRowsOptions options;
  options.blockBytes = blockBytes;
  options.lineByLine = lineByLine;
  try {
    const FimiRead read = ReadFimiRows(file.get(), options);
    const TransactionRows& rows = read.rows;
    std::string outcome(reinterpret_cast<const char*>(rows.items.data()),
                        rows.items.size() * sizeof(uint32_t));
    for (size_t start : rows.rowStart) outcome += "|" + std::to_string(start);
    for (uint32_t binSize : rows.binSizes) outcome += "(" + std::to_string(binSize);
    return outcome + (read.emptyRow ? " empty" : "") + std::to_string(rows.numTransactions);
  } catch (const std::string& error) {
    return error;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // 1 to 128 bytes cuts lines and numbers at every place; 0 is the reader's own block size.
  const size_t blockBytes = data[0] % 129 == 0 ? FimiRowsOptions().blockBytes : data[0] % 129;
  const std::string path = fuzzinput::ScratchFile(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), ".dat");
  if (Outcome(path, blockBytes, false) != Outcome(path, FimiRowsOptions().blockBytes, true))
    std::abort();
  return 0;
}
