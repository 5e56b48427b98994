#pragma once
#include <cstdint>

#include "db/Database.h"

// A database whose every row carries a class label, one of the items of its class definition.
class ClassedDatabase : public Database {
 public:
  ClassedDatabase() = default;
  ~ClassedDatabase() override;

  DatabaseType GetType() const override { return Classed; }
  void Transpose() override;
  void Bin() override;
  void UnBin() override;
  void RandomizeRowOrder(uint32_t seed) override;
  void RemoveDuplicateTransactions() override;
  Database** Split(uint32_t numParts) override;
  Database** SplitOnItemSet(const ItemSet* itemSet) override;
  ItemSet*** SplitForCrossValidation(uint32_t numParts, uint32_t* partSizes,
                                     bool randomize) override;
  Database** SplitForCrossValidationIntoDBs(uint32_t numParts, bool randomize) override;
  void SplitForClassification(uint32_t numClasses, const uint32_t* classItems,
                              Database** databases) override;

  virtual Database** SplitByClassLabels();
  virtual void SwapRows(uint32_t i, uint32_t j);

  // Adopts one label per row; the rows and the class definition must be set first.
  void SetClassLabels(uint32_t* labels);
  const uint32_t* GetClassLabels() const { return classLabels; }
  const uint32_t* GetClassSupport() const { return classSupport; }
  const uint32_t* GetClassNumRows() const { return classNumRows; }

 private:
  uint32_t* classLabels = nullptr;
  uint32_t* classSupport = nullptr;
  uint32_t* classNumRows = nullptr;
};
