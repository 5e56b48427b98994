/*
 * Base behaviour shared by miners: it takes over the run's settings and supplies the shorter ways
 * to mine into a pattern file. The MinePatternsToFile overloads fill in the directory, file name
 * or database the caller left out and end in the form that takes all three. Errors are thrown as
 * std::string, so a handler for std::exception does not catch them.
 */
#include "croupier/Croupier.h"

#include "db/Database.h"
#include "support/Clock.h"
#include "support/FileUtils.h"

Croupier::Croupier(Config* config) : Croupier(ReadRunSettings(*config)) {}

// Members are initialised in the order the class declares them, so iscStoreType must be declared
// before iscChunkType, which copies it when the chunk type is empty.
Croupier::Croupier(const RunSettings& settings)
    : settings(settings),
      dbName(settings.dbname),
      translate(settings.translate),
      iscStoreType(IscFileTypeFromString(settings.iscStoreType)),
      // An empty chunk type is the store type.
      iscChunkType(settings.iscChunkType.empty() ? iscStoreType
                                                 : IscFileTypeFromString(settings.iscChunkType)) {}

Croupier::~Croupier() = default;

std::string Croupier::GetDatabaseName() const { return dbName; }

std::string Croupier::GetDefaultOutputFileName(Database* db) {
  return db->GetName() + "-" + TimeStamp() + ".pat";
}

bool Croupier::MinePatternsToFile(const std::string& directory, const std::string& filename) {
  return MinePatternsToFile(directory, filename, database);
}

std::string Croupier::MinePatternsToFile(const std::string& directory, Database* db) {
  // The name is made once and used for both the mining and the returned path, because it contains
  // a time stamp and a second call could give a different name.
  const std::string filename = GetDefaultOutputFileName(db);
  if (!MinePatternsToFile(directory, filename, db))
    throw std::string("Croupier::MinePatternsToFile - Error while mining patterns to file");
  return FileUtils::JoinPath(directory, filename);
}

// Uses the member database, which must be set by then: building the default file name dereferences
// it.
std::string Croupier::MinePatternsToFile(const std::string& directory) {
  return MinePatternsToFile(directory, database);
}

std::string Croupier::MinePatternsToFile(Database* db) { return MinePatternsToFile("", db); }

std::string Croupier::MinePatternsToFile() { return MinePatternsToFile(database); }

ItemSetCollection* Croupier::MinePatternsToMemory(Database*) {
  if (CanMinePatternsToMemory())
    throw std::string("Croupier::MinePatternsToMemory - Mine Patterns to Memory not implemented.");
  throw std::string("Croupier::MinePatternsToMemory - Cannot Mine Patterns to Memory");
}

void Croupier::MinerIsErVolVanCBFunc(ItemSet**, uint32_t) {
  throw std::string("Croupier::MinerIsErVolVanCBFunc - Not implemented.");
}

void Croupier::MinerIsErMooiKlaarMeeCBFunc(ItemSet**, uint32_t) {
  throw std::string("Croupier::MinerIsErMooiKlaarMeeCBFunc - Not implemented.");
}

void Croupier::MineHistogram() { throw std::string("Croupier::MineHistogram - Not implemented."); }

void Croupier::HistogramMiningIsHistoryCBFunc() {
  throw std::string("Croupier::HistogramMiningIsHistoryCBFunc - Not implemented.");
}

void Croupier::SetIscProperties() {
  throw std::string("Croupier::SetIscProperties - Not implemented.");
}
