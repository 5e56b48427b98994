/*
 * Extends Database with one class label per row and keeps, for each position of the class
 * definition, the summed support and the number of rows. Rows and class definition must be in
 * place before the labels, because the counts are taken from both when the labels are adopted.
 * Splitting by class gives plain databases of cloned rows, while splitting on an item set gives
 * two classed databases that take over the rows and their labels. Transposing, binning, random
 * reordering, row removal and the cross-validation splits throw a std::string.
 */
#include "db/ClassedDatabase.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "db/ItemTranslator.h"

ClassedDatabase::ClassedDatabase(ItemSet** rows, uint32_t numRows, bool hasBinSizes,
                                 uint32_t numTransactions, uint64_t numItems)
    : Database(rows, numRows, hasBinSizes, numTransactions, numItems) {}

// Throwing here, as in the overrides below, keeps the inherited operation, which has no access to
// the labels, from running on labelled rows.
void ClassedDatabase::Transpose() {
  throw std::string("ClassedDatabase::Transpose - Not implemented.");
}
void ClassedDatabase::Bin() { throw std::string("ClassedDatabase::Bin - Not implemented."); }
void ClassedDatabase::UnBin() { throw std::string("ClassedDatabase::UnBin - Not implemented."); }
void ClassedDatabase::RandomizeRowOrder(uint32_t) {
  throw std::string("ClassedDatabase::RandomizeRowOrder - Not implemented.");
}
void ClassedDatabase::RemoveDuplicateTransactions() {
  throw std::string("ClassedDatabase::RemoveDuplicateTransactions - Not implemented.");
}
Database** ClassedDatabase::Split(uint32_t) {
  throw std::string("ClassedDatabase::Split - Not implemented.");
}
ItemSet*** ClassedDatabase::SplitForCrossValidation(uint32_t, uint32_t*, bool) {
  throw std::string("ClassedDatabase::SplitForCrossValidation - Not implemented.");
}
Database** ClassedDatabase::SplitForCrossValidationIntoDBs(uint32_t, bool) {
  throw std::string("ClassedDatabase::SplitForCrossValidationIntoDBs - Not implemented.");
}
void ClassedDatabase::SplitForClassification(uint32_t, const uint32_t*, Database**) {
  throw std::string("ClassedDatabase::SplitForClassification - Not implemented.");
}
Database* ClassedDatabase::Subset(const uint32_t*, uint32_t) {
  throw std::string("ClassedDatabase::Subset - Not implemented.");
}
void ClassedDatabase::RemoveRow(uint32_t) {
  throw std::string("ClassedDatabase::RemoveRow - Not implemented.");
}
void ClassedDatabase::RemoveRows(const uint32_t*, uint32_t) {
  throw std::string("ClassedDatabase::RemoveRows - Not implemented.");
}
void ClassedDatabase::RemoveRows(const ItemSet*) {
  throw std::string("ClassedDatabase::RemoveRows - Not implemented.");
}
void ClassedDatabase::RemoveRows(const std::vector<bool>&) {
  throw std::string("ClassedDatabase::RemoveRows - Not implemented.");
}

void ClassedDatabase::SetClassLabels(uint32_t* labels) {
  // Taking ownership before the checks frees the array when one of them throws, so the caller must
  // not delete it in either case.
  std::unique_ptr<uint32_t[]> adopted(labels);
  if (classLabels != nullptr)
    throw std::string("ClassedDatabase::SetClassLabels - Cannot reset class info.");
  if (numRows == 0)
    throw std::string("ClassedDatabase::SetClassLabels - Set NumRows before setting class labels.");
  AdoptClassLabels(std::move(adopted));
}

// Without the row-count check, so that a derived database without rows still gets (empty)
// labels and zero class counts.
void ClassedDatabase::AdoptClassLabels(std::unique_ptr<uint32_t[]> labels) {
  classLabels = std::move(labels);
  // make_unique zeroes both count arrays, so a class without rows ends with 0 in each.
  classSupport = std::make_unique<uint32_t[]>(numClasses);
  classNumRows = std::make_unique<uint32_t[]>(numClasses);
  for (uint32_t i = 0; i < numRows; ++i) {
    uint32_t c = ClassIndexOf(classLabels[i]);
    // A row whose label is not in the definition keeps that label but counts for no class, so the
    // class counts may add up to less than numRows.
    if (c == numClasses) continue;
    // A row with support 3 adds 3 to its class's support but 1 to its row count.
    classSupport[c] += rows[i]->GetSupport();
    ++classNumRows[c];
  }
}

uint32_t ClassedDatabase::ClassIndexOf(uint32_t label) const {
  // The first match wins: with the definition {7, 9, 7}, label 7 gives position 0 and position 2
  // never gets a row. An unknown label gives numClasses, which is no valid index.
  uint32_t c = 0;
  while (c < numClasses && classDefinition[c] != label) ++c;
  return c;
}

// A database without rows (a native file of no rows sets no labels) has empty classes.
void ClassedDatabase::RequireClassLabels(const char* method) {
  if (classLabels != nullptr) return;
  if (numRows > 0) throw std::string("ClassedDatabase::") + method + " - No class labels set.";
  // Even an array of length 0 is non-null, so later calls return at the first test, and the class
  // counts exist for the splits to read.
  AdoptClassLabels(std::make_unique<uint32_t[]>(0));
}

Database** ClassedDatabase::SplitByClassLabels() {
  RequireClassLabels("SplitByClassLabels");
  Database** parts = new Database*[numClasses];
  for (uint32_t c = 0; c < numClasses; ++c) {
    // The counts come from the same ClassIndexOf test as the loop below, so n ends exactly at
    // classNumRows[c].
    ItemSet** partRows = new ItemSet*[classNumRows[c]];
    uint32_t n = 0;
    // Rows are matched by class position, as they were counted, so a class item listed twice
    // keeps all its rows in its first position.
    for (uint32_t i = 0; i < numRows; ++i)
      if (ClassIndexOf(classLabels[i]) == c) partRows[n++] = rows[i]->Clone();
    // The 0 makes the constructor sum the items itself; the class support serves as transaction
    // count only when there are bin sizes, otherwise the row count does. The caller owns the array
    // and each database in it.
    parts[c] = new Database(partRows, n, hasBinSizes, classSupport[c], 0);
    // This also recounts the item statistics from the rows of the part, so they are not those of
    // the whole database.
    parts[c]->CopyAlphabet(this);
  }
  return parts;
}

Database** ClassedDatabase::SplitOnItemSet(const ItemSet* itemSet) {
  RequireClassLabels("SplitOnItemSet");
  // This frees just the array of two pointers; the databases themselves are taken over one at a
  // time below.
  const std::unique_ptr<Database*[]> plain(Database::SplitOnItemSet(itemSet));
  std::unique_ptr<uint32_t[]> partLabels[2] = {
      std::make_unique_for_overwrite<uint32_t[]>(plain[0]->GetNumRows()),
      std::make_unique_for_overwrite<uint32_t[]>(plain[1]->GetNumRows())};
  uint32_t filled[2] = {0, 0};
  for (uint32_t i = 0; i < numRows; ++i) {
    // The labels are dealt out in row order, so they fit only as long as the base split puts
    // containing rows in part 1 and keeps their order. If only row 1 of three contains the set,
    // part 0 gets labels 0 and 2 and part 1 gets label 1.
    int side = rows[i]->Contains(itemSet) ? 1 : 0;
    partLabels[side][filled[side]++] = classLabels[i];
  }
  Database** parts = new Database*[2];
  for (int side = 0; side < 2; ++side) {
    // The rows move over from the plain part; it is then deleted without them.
    ClassedDatabase* part = new ClassedDatabase(plain[side]->GetRows(),
                                                plain[side]->GetNumRows(), hasBinSizes, 0, 0);
    const std::unique_ptr<Database> emptied(plain[side]);
    // Otherwise the destructor of the plain part, run at the end of this pass, would delete the
    // rows that the new part now owns.
    emptied->SetRows(nullptr);
    emptied->SetNumRows(0);
    part->CopyAlphabet(this);
    if (itemTranslator != nullptr)
      part->SetItemTranslator(std::make_unique<ItemTranslator>(*itemTranslator));
    // The definition has to come before the labels, since AdoptClassLabels sizes and fills the
    // counts by it.
    CopyClassDefinitionTo(*part);
    part->AdoptClassLabels(std::move(partLabels[side]));
    parts[side] = part;
  }
  return parts;
}

void ClassedDatabase::SwapRows(uint32_t i, uint32_t j) {
  if (i >= numRows || j >= numRows)
    throw std::string("ClassedDatabase::SwapRows - Row index out of range.");
  std::swap(rows[i], rows[j]);
  // Row and label must move together; the class counts do not depend on order and stay as they
  // are.
  if (classLabels != nullptr) std::swap(classLabels[i], classLabels[j]);
}
