// Placeholder bodies so the library links while the classed database is written.
#include "db/ClassedDatabase.h"

#include <string>

ClassedDatabase::~ClassedDatabase() {
  delete[] classLabels;
  delete[] classSupport;
  delete[] classNumRows;
}
void ClassedDatabase::Transpose() { throw std::string("ClassedDatabase::Transpose - Not implemented."); }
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
Database** ClassedDatabase::SplitOnItemSet(const ItemSet*) {
  throw std::string("ClassedDatabase::SplitOnItemSet - Not implemented.");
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
Database** ClassedDatabase::SplitByClassLabels() {
  throw std::string("ClassedDatabase::SplitByClassLabels - Not implemented.");
}
void ClassedDatabase::SwapRows(uint32_t, uint32_t) {
  throw std::string("ClassedDatabase::SwapRows - Not implemented.");
}
void ClassedDatabase::SetClassLabels(uint32_t* labels) {
  delete[] labels;
  throw std::string("ClassedDatabase::SetClassLabels - Not implemented.");
}
