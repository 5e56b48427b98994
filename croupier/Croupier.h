#pragma once
#include <cstdint>
#include <string>

#include "config/RunSettings.h"
#include "isc/IscFileType.h"

class Config;
class Database;
class ItemSet;
class ItemSetCollection;

// Base of the pattern miners: configured from the run's settings, mines a database into a pattern file
// or, where a miner supports it, into an in-memory collection.
class Croupier {
 public:
  // Reads the settings from `config` once.
  explicit Croupier(Config* config);
  explicit Croupier(const RunSettings& settings);
  Croupier(const Croupier&) = delete;
  Croupier& operator=(const Croupier&) = delete;
  virtual ~Croupier();

  virtual std::string GetDatabaseName() const;
  virtual std::string GetPatternType() const = 0;
  virtual std::string GetDefaultOutputFileName(Database* db);

  // Writes the patterns to directory + filename; false when mining failed.
  virtual bool MinePatternsToFile(const std::string& directory, const std::string& filename,
                                  Database* db) = 0;
  virtual bool MinePatternsToFile(const std::string& directory, const std::string& filename);
  // These derive the file name and return the path written.
  virtual std::string MinePatternsToFile(const std::string& directory, Database* db);
  virtual std::string MinePatternsToFile(const std::string& directory);
  virtual std::string MinePatternsToFile(Database* db);
  virtual std::string MinePatternsToFile();

  virtual void SetIscStoreType(IscFileType type) { iscStoreType = type; }
  virtual void SetIscChunkType(IscFileType type) { iscChunkType = type; }

  virtual bool CanMinePatternsToMemory() const { return false; }
  virtual ItemSetCollection* MinePatternsToMemory(Database* db);
  // Called with the collected item sets when the buffer is full, and once at the end.
  virtual void MinerIsErVolVanCBFunc(ItemSet** itemSets, uint32_t count);
  virtual void MinerIsErMooiKlaarMeeCBFunc(ItemSet** itemSets, uint32_t count);

  virtual bool CanMineHistogram() const { return false; }
  virtual void MineHistogram();
  virtual void HistogramMiningIsHistoryCBFunc();

  virtual void InitOnline(Database* db) { database = db; }
  virtual void SetIscProperties();

  const RunSettings& GetSettings() const { return settings; }
  bool GetTranslate() const { return translate; }
  IscFileType GetIscStoreType() const { return iscStoreType; }
  IscFileType GetIscChunkType() const { return iscChunkType; }

 protected:
  const RunSettings settings;
  Database* database = nullptr;
  std::string dbName;
  bool translate = false;
  IscFileType iscStoreType = IscFileType::BinaryQel;
  IscFileType iscChunkType = IscFileType::BinaryQel;
  uint32_t numChunks = 0;
  uint32_t numSetsStored = 0;
};
