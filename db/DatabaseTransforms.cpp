// Placeholder bodies so the library links while the transformations are written.
#include <string>

#include "db/Database.h"

void Database::Transpose() { throw std::string("Database::Transpose - Not implemented."); }
void Database::Bin() { throw std::string("Database::Bin - Not implemented."); }
void Database::UnBin() { throw std::string("Database::UnBin - Not implemented."); }
void Database::RandomizeRowOrder(uint32_t) {
  throw std::string("Database::RandomizeRowOrder - Not implemented.");
}
void Database::RemoveDuplicateTransactions() {
  throw std::string("Database::RemoveDuplicateTransactions - Not implemented.");
}
void Database::SwapRandomize(uint64_t) {
  throw std::string("Database::SwapRandomize - Not implemented.");
}
Database** Database::Split(uint32_t) { throw std::string("Database::Split - Not implemented."); }
Database** Database::SplitOnItemSet(const ItemSet*) {
  throw std::string("Database::SplitOnItemSet - Not implemented.");
}
ItemSet*** Database::SplitForCrossValidation(uint32_t, uint32_t*, bool) {
  throw std::string("Database::SplitForCrossValidation - Not implemented.");
}
Database** Database::SplitForCrossValidationIntoDBs(uint32_t, bool) {
  throw std::string("Database::SplitForCrossValidationIntoDBs - Not implemented.");
}
void Database::SplitForClassification(uint32_t, const uint32_t*, Database**) {
  throw std::string("Database::SplitForClassification - Not implemented.");
}
