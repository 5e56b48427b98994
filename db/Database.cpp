/*
 * Implements the construction, deep copying and cleanup of the transaction database and the
 * statistics on its items. Rows handed over as codes stay codes until item sets are needed;
 * BuildRows then converts them all and drops the codes. ComputeEssentials counts supports and rows
 * per item, and CalcAlphabetOccurences needs those row counts to size its lists of row indexes.
 * Replacing or copying the alphabet frees these lists first, because alphabetSize also says how
 * many there are to delete. Errors are thrown as std::string.
 */
#include "db/Database.h"

#include <algorithm>
#include <string>
#include <vector>

#include "db/DbFile.h"
#include "db/ItemTranslator.h"

namespace {

using Array = std::unique_ptr<uint32_t[]>;

Array CopyArray(const uint32_t* source, uint32_t count) {
  // Null stays null, so a copied database still shows which statistics were never set.
  if (source == nullptr) return nullptr;
  auto result = std::make_unique_for_overwrite<uint32_t[]>(count);
  std::copy(source, source + count, result.get());
  return result;
}

// Copies `count` values into `target`, allocating it when absent.
void StoreArray(Array& target, const uint32_t* values, uint32_t count) {
  // An existing array is reused at its old length, so alphabetSize must not have grown since it
  // was allocated; SetAlphabetSize alone does not resize it.
  if (target == nullptr) target = std::make_unique_for_overwrite<uint32_t[]>(count);
  std::copy(values, values + count, target.get());
}


}  // namespace

Database::Database() = default;

Database::Database(ItemSet** rows, uint32_t numRows, bool hasBinSizes, uint32_t numTransactions,
                   uint64_t numItems)
    : rows(rows),
      numRows(numRows),
      numTransactions(hasBinSizes ? numTransactions : numRows),
      numItems(numItems),
      maxSetLength(0),
      hasBinSizes(hasBinSizes) {
  itemSetType = numRows > 0 ? rows[0]->GetType() : ItemSetTypeUnknown;
  // A 0 for either total means "not given" and has it summed from the rows. Without bin sizes each
  // row is one transaction and the numTransactions argument is ignored.
  const bool sumItems = numItems == 0;
  const bool sumTransactions = hasBinSizes && numTransactions == 0;
  for (uint32_t r = 0; r < numRows; ++r) {
    const uint32_t length = rows[r]->GetLength();
    maxSetLength = std::max(maxSetLength, length);
    // The parameter hides the member, hence this->. A row of 4 items with support 3 adds 12; the
    // cast keeps the product in 64 bits.
    if (sumItems) this->numItems += static_cast<uint64_t>(rows[r]->GetSupport()) * length;
    if (sumTransactions) this->numTransactions += rows[r]->GetSupport();
  }
}

Database::Database(TransactionRows codes, ItemSetType type)
    : itemSetType(type),
      numRows(codes.NumRows()),
      numTransactions(codes.binSizes.empty() ? codes.NumRows() : codes.numTransactions),
      maxSetLength(0),
      hasBinSizes(!codes.binSizes.empty()) {
  for (uint32_t r = 0; r < numRows; ++r) {
    // Row starts {0, 3, 5} describe two rows, of 3 and 2 items.
    const uint32_t length = static_cast<uint32_t>(codes.rowStart[r + 1] - codes.rowStart[r]);
    maxSetLength = std::max(maxSetLength, length);
    numItems += uint64_t{hasBinSizes ? codes.binSizes[r] : 1} * length;
  }
  // The codes are moved away last because the loop above still reads them. The alphabet size is
  // still 0 here and must be set before the rows are first asked for, as BuildRows passes it to
  // each item set.
  rowCodes = std::make_unique<TransactionRows>(std::move(codes));
}

Database::Database(const Database& other)
    : ItemSetSizes(other),
      itemSetType(other.itemSetType),
      numRows(other.numRows),
      numTransactions(other.numTransactions),
      numItems(other.numItems),
      maxSetLength(other.maxSetLength),
      hasBinSizes(other.hasBinSizes),
      name(other.name),
      path(other.path),
      filename(other.filename),
      alphabetSize(other.alphabetSize),
      hasColumnDefinition(other.hasColumnDefinition),
      numClasses(other.numClasses) {
  // The row counts are the lengths of the occurrence lists, so the lists cannot be copied without
  // them.
  if (other.alphabetOccurences != nullptr && other.alphabetNumRows == nullptr)
    throw std::string("Database::Database - wtf?");
  if (other.rowCodes != nullptr) rowCodes = std::make_unique<TransactionRows>(*other.rowCodes);
  if (other.rows != nullptr) {
    rows = new ItemSet*[numRows]();
    for (uint32_t r = 0; r < numRows; ++r) rows[r] = other.rows[r]->Clone();
  }
  alphabet = CopyArray(other.alphabet.get(), alphabetSize);
  alphabetSupport = CopyArray(other.alphabetSupport.get(), alphabetSize);
  alphabetNumRows = CopyArray(other.alphabetNumRows.get(), alphabetSize);
  if (other.alphabetOccurences != nullptr) {
    alphabetOccurences = new uint32_t*[alphabetSize]();
    for (uint32_t i = 0; i < alphabetSize; ++i)
      alphabetOccurences[i] = CopyArray(other.alphabetOccurences[i], alphabetNumRows[i]).release();
  }
  if (other.itemTranslator != nullptr)
    itemTranslator = std::make_unique<ItemTranslator>(*other.itemTranslator);
  if (hasColumnDefinition) {
    numColumns = other.numColumns;
    columnDefinition = new ItemSet*[numColumns]();
    for (uint32_t j = 0; j < numColumns; ++j)
      columnDefinition[j] = other.columnDefinition[j]->Clone();
  }
  classDefinition = CopyArray(other.classDefinition.get(), numClasses);
}

Database::~Database() {
  if (rows != nullptr) {
    // Exactly numRows entries are deleted, so that number must fit the array; whoever takes the
    // rows over has to call SetRows(nullptr) first.
    for (uint32_t r = 0; r < numRows; ++r) delete rows[r];
    delete[] rows;
  }
  // Null and 0 delete the present column definition and leave none behind.
  SetColumnDefinition(nullptr, 0);
  DeleteAlphabetOccurences();
}

void Database::BuildRows() const {
  // No codes means that the rows are item sets already, which makes repeated calls cheap.
  if (rowCodes == nullptr) return;
  const TransactionRows& codes = *rowCodes;
  RowBuffer sets;
  sets.Reserve(numRows);
  for (uint32_t r = 0; r < numRows; ++r) {
    const uint32_t length = static_cast<uint32_t>(codes.rowStart[r + 1] - codes.rowStart[r]);
    ItemSet* row = ItemSet::Create(itemSetType, codes.items.data() + codes.rowStart[r], length,
                                   alphabetSize, 0, 1);
    sets.Add(row);
    if (hasBinSizes) row->SetSupport(codes.binSizes[r]);
  }
  rows = sets.Release();
  // A pointer obtained earlier from GetRowCodes dangles after this.
  rowCodes.reset();
}

Database* Database::Clone() const { return new Database(*this); }

void Database::WriteToFile(const std::string& filename, const std::string& directory,
                           DbFileType dbFileType) {
  WriteDatabase(this, filename, directory, dbFileType, DbTranslateByFileType);
}

void Database::ComputeEssentials() {
  // A database still held as codes has no row array yet, so the conversion must precede the loop.
  BuildRows();
  maxSetLength = 0;
  if (alphabetSupport == nullptr)
    alphabetSupport = std::make_unique_for_overwrite<uint32_t[]>(alphabetSize);
  if (alphabetNumRows == nullptr)
    alphabetNumRows = std::make_unique_for_overwrite<uint32_t[]>(alphabetSize);
  std::fill_n(alphabetSupport.get(), alphabetSize, 0);
  std::fill_n(alphabetNumRows.get(), alphabetSize, 0);
  std::vector<uint32_t> items;
  for (uint32_t r = 0; r < numRows; ++r) {
    const uint32_t length = rows[r]->GetLength();
    const uint32_t support = rows[r]->GetSupport();
    items.resize(length);
    rows[r]->GetValuesIn(items.data());
    for (uint32_t item : items) {
      // An item outside the alphabet would count into foreign memory.
      if (item >= alphabetSize)
        throw std::string("Database::ComputeEssentials - Item beyond the alphabet.");
      // Bin sizes make the two counts differ: a row with support 3 adds 3 to the item's support
      // and 1 to its row count.
      alphabetSupport[item] += support;
      ++alphabetNumRows[item];
    }
    maxSetLength = std::max(maxSetLength, length);
  }
  numItems = 0;
  // This equals the sum of length times support over the rows. Rows {0, 1} with support 2 and {1}
  // with support 1 give supports 2 and 3, so 5 items, as 2 * 2 + 1 * 1 does.
  for (uint32_t i = 0; i < alphabetSize; ++i) numItems += alphabetSupport[i];
}

void Database::CalcAlphabetOccurences() {
  if (alphabetNumRows == nullptr)
    throw std::string("Database::CalcAlphabetOccurences - geen alphabet num rows available\n");
  DeleteAlphabetOccurences();
  BuildRows();
  alphabetOccurences = new uint32_t*[alphabetSize]();
  for (uint32_t i = 0; i < alphabetSize; ++i) alphabetOccurences[i] = new uint32_t[alphabetNumRows[i]];
  std::vector<uint32_t> filled(alphabetSize, 0);
  std::vector<uint32_t> items;
  for (uint32_t r = 0; r < numRows; ++r) {
    items.resize(rows[r]->GetLength());
    rows[r]->GetValuesIn(items.data());
    for (uint32_t item : items) {
      // Counts that disagree with the rows would write past a list.
      if (item >= alphabetSize || filled[item] == alphabetNumRows[item]) {
        // Drops the half-filled lists, so that after the exception the pointer is null and not a
        // partial result.
        DeleteAlphabetOccurences();
        throw std::string("Database::CalcAlphabetOccurences - Row counts do not match the rows.");
      }
      // Rows are visited in ascending order, so each list is sorted: rows {0, 1} and {1} give item
      // 0 the list {0} and item 1 the list {0, 1}.
      alphabetOccurences[item][filled[item]++] = r;
    }
  }
}

void Database::DeleteAlphabetOccurences() {
  if (alphabetOccurences == nullptr) return;
  // Uses the current alphabetSize, so this must run before that size changes; otherwise lists
  // would leak or foreign pointers be deleted.
  for (uint32_t i = 0; i < alphabetSize; ++i) delete[] alphabetOccurences[i];
  delete[] alphabetOccurences;
  alphabetOccurences = nullptr;
}

void Database::SetItemTranslator(std::unique_ptr<ItemTranslator> value) {
  itemTranslator = std::move(value);
}

void Database::SetAlphabet(uint32_t size, const uint32_t* numRowsPerItem,
                           const uint32_t* supports) {
  const bool hadOccurences = alphabetOccurences != nullptr;
  DeleteAlphabetOccurences();
  alphabetSize = size;
  alphabet = std::make_unique_for_overwrite<uint32_t[]>(size);
  for (uint32_t i = 0; i < size; ++i) alphabet[i] = i;
  alphabetNumRows = CopyArray(numRowsPerItem, size);
  alphabetSupport = CopyArray(supports, size);
  // Lists are rebuilt only if there were some. They need the new row counts, so a null
  // numRowsPerItem makes this call throw.
  if (hadOccurences) CalcAlphabetOccurences();
}

void Database::SetAlphabetValues(const uint32_t* values) {
  StoreArray(alphabet, values, alphabetSize);
}

void Database::SetAlphabetSupport(const uint32_t* values) {
  StoreArray(alphabetSupport, values, alphabetSize);
}

void Database::SetAlphabetNumRows(const uint32_t* values) {
  StoreArray(alphabetNumRows, values, alphabetSize);
}

void Database::SetIdentityAlphabet(uint32_t n) {
  if (alphabet == nullptr) alphabet = std::make_unique_for_overwrite<uint32_t[]>(alphabetSize);
  // The array has room for alphabetSize values, so n must not exceed that.
  for (uint32_t i = 0; i < n; ++i) alphabet[i] = i;
}

void Database::CopyAlphabet(const Database* other) {
  const bool hadOccurences = alphabetOccurences != nullptr;
  DeleteAlphabetOccurences();
  alphabetSize = other->alphabetSize;
  alphabet = CopyArray(other->alphabet.get(), alphabetSize);
  alphabetNumRows = CopyArray(other->alphabetNumRows.get(), alphabetSize);
  alphabetSupport = CopyArray(other->alphabetSupport.get(), alphabetSize);
  // The copied counts describe the other database's rows; this overwrites them with counts of the
  // rows held here and throws if one has an item beyond the copied alphabet.
  ComputeEssentials();
  if (hadOccurences) CalcAlphabetOccurences();
}

void Database::SetColumnDefinition(ItemSet** itemSets, uint32_t count) {
  // The old sets and their array are deleted before the new ones are stored, so itemSets must not
  // be the current definition. The new array and its sets then belong to this database.
  if (columnDefinition != nullptr) {
    for (uint32_t j = 0; j < numColumns; ++j) delete columnDefinition[j];
    delete[] columnDefinition;
  }
  columnDefinition = itemSets;
  numColumns = count;
  hasColumnDefinition = count != 0;
}

void Database::SetClassDefinition(uint32_t count, uint32_t* items) {
  // Passing the current array changes just the count; reset would delete it and then keep the
  // dangling pointer. Another array must come from new[] and is adopted.
  if (items != classDefinition.get()) classDefinition.reset(items);
  numClasses = count;
}

void Database::CopyClassDefinitionTo(Database& part) const {
  if (classDefinition == nullptr) return;
  // The part gets a copy of its own because SetClassDefinition adopts what it is given.
  part.SetClassDefinition(numClasses, CopyArray(classDefinition.get(), numClasses).release());
}

void Database::SetFilePath(const std::string& fullPath) {
  std::string directory;
  std::string file = fullPath;
  std::string extension;
  // ComposePath takes the three strings by reference, so path and filename are set from what it
  // leaves in them.
  ComposePath(directory, file, extension, DbFileTypeQel);
  path = directory;
  filename = file;
}
