/*
 * Reads and writes databases as text with one transaction per line and items as decimal numbers.
 * Reading parses the whole file into rows and values first, then builds the database from them.
 * Writing goes row by row through an AtomicOutputFile, which is committed after the last row. Both
 * directions translate items only if the translation is set to DbTranslate.
 */
#include "db/FimiDbFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "db/CompressedInput.h"
#include "db/FimiRows.h"
#include "db/ItemTranslator.h"
#include "db/TransactionRows.h"
#include "support/ArrayUtils.h"
#include "support/AtomicOutputFile.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"
#include "support/NumberParse.h"
#include "support/Verbosity.h"

Database* FimiDbFile::Read(const std::string& path) {
  if (verbosity >= 2) PrintFileLines(path);
  FileHandle file(OpenForReading(path));
  if (!file) throw std::string("FimiDbFile::Read - Could not read file.");

  if (verbosity >= 2) ConsolePrintf(" * Status:\t\tScanning file, in progress...\r");
  FimiRowsOptions options;
  options.expectedBytes = ExpectedTextSize(path);
  FimiRead read = ReadFimiRows(file.get(), options);
  file.reset();
  if (read.emptyRow && verbosity >= 1)
    ConsolePrintf(" ! Empty rows found in input file, please make sure this is correct.");
  if (verbosity >= 2) ConsolePrintf(" * Status:\t\tReading database, in progress...\r");
  std::unique_ptr<Database> database(
      MakeFimiDatabase(read.rows, read.values, translation == DbTranslate, itemSetType));
  // Takes over the type the finished database has, so that GetItemSetType agrees with it after the
  // read.
  itemSetType = database->GetItemSetType();
  database->SetFilePath(path);

  if (verbosity >= 3) ConsolePrintf("** Finished reading database.\n");
  if (verbosity >= 2) ConsolePrintf("\n");
  return database.release();
}

void FimiDbFile::Write(Database* database, const std::string& path) {
  const ItemTranslator* translator = database->GetItemTranslator();
  const bool translate = translation == DbTranslate;
  // Checked before the output file is opened, so a missing translator fails without touching
  // `path`.
  if (translate && translator == nullptr)
    throw std::string("FimiDbFile::Write - Unable to translate without a translator");
  AtomicOutputFile file(path);
  if (!file.IsOpen()) throw std::string("FimiDbFile::Write - Could not open file for writing.");

  std::vector<uint32_t> items;
  std::string line;
  for (uint32_t r = 0; r < database->GetNumRows(); ++r) {
    const ItemSet* row = database->GetRow(r);
    uint32_t length = row->GetLength();
    items.resize(length);
    row->GetValuesIn(items.data());
    if (translate) {
      for (uint32_t& item : items) item = translator->TranslateBtoA(item);
      // Translated values need not follow the order of the internal codes: codes 0 and 1 standing
      // for 7 and 3 would come out as "7 3". The upper bound is the last index, not the length.
      if (length > 1) ArrayUtils::QSortAsc(items.data(), 0, static_cast<int32_t>(length) - 1);
    }
    line.clear();
    for (uint32_t i = 0; i < length; ++i) {
      if (i > 0) line += ' ';
      AppendNumber(line, items[i]);
    }
    // A binned row stands for several transactions, so its support follows the items: items 3 and
    // 7 with support 4 give "3 7 (4)".
    if (database->HasBinSizes()) {
      line += " (";
      AppendNumber(line, row->GetSupport());
      line += ')';
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file.Stream());
  }
  if (!file.Commit())
    throw "FimiDbFile::Write - Error while writing file: " + file.ErrorText();
}
