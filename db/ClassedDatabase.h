#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "db/Database.h"

// A database whose every row carries a class label, one of the items of its class definition.
// Its Clone is the inherited one: a plain Database without labels.
class ClassedDatabase : public Database {
 public:
  ClassedDatabase() = default;
  // Adopts `rows` like the Database row constructor; labels come later with SetClassLabels.
  ClassedDatabase(ItemSet** rows, uint32_t numRows, bool hasBinSizes, uint32_t numTransactions,
                  uint64_t numItems);
  ClassedDatabase(const ClassedDatabase&) = delete;

  DatabaseType GetType() const override { return Classed; }
  void Transpose() override;
  void Bin() override;
  void UnBin() override;
  void RandomizeRowOrder(uint32_t seed) override;
  void RemoveDuplicateTransactions() override;
  Database** Split(uint32_t numParts) override;
  // Both parts are ClassedDatabases carrying the labels of their rows.
  Database** SplitOnItemSet(const ItemSet* itemSet) override;
  ItemSet*** SplitForCrossValidation(uint32_t numParts, uint32_t* partSizes,
                                     bool randomize) override;
  Database** SplitForCrossValidationIntoDBs(uint32_t numParts, bool randomize) override;
  void SplitForClassification(uint32_t numClasses, const uint32_t* classItems,
                              Database** databases) override;

  // One plain database per item of the class definition, in its order.
  virtual Database** SplitByClassLabels();
  virtual Database* Subset(const uint32_t* rowIndices, uint32_t count);
  virtual void SwapRows(uint32_t i, uint32_t j);
  virtual void RemoveRow(uint32_t rowIndex);
  virtual void RemoveRows(const uint32_t* rowIndices, uint32_t count);
  // Rows that contain `itemSet`.
  virtual void RemoveRows(const ItemSet* itemSet);
  // Rows whose entry in `rowMask` is true.
  virtual void RemoveRows(const std::vector<bool>& rowMask);

  // Adopts one label per row (new[]-allocated), also when it throws. The rows and the class
  // definition must be set first: the class counts are taken from them.
  void SetClassLabels(uint32_t* labels);
  const uint32_t* GetClassLabels() const { return classLabels.get(); }
  const uint32_t* GetClassSupport() const { return classSupport.get(); }
  const uint32_t* GetClassNumRows() const { return classNumRows.get(); }

 private:
  void AdoptClassLabels(std::unique_ptr<uint32_t[]> labels);
  // Position of `label` in the class definition; numClasses when it is not there.
  uint32_t ClassIndexOf(uint32_t label) const;
  void RequireClassLabels(const char* method);

  std::unique_ptr<uint32_t[]> classLabels;
  std::unique_ptr<uint32_t[]> classSupport;
  std::unique_ptr<uint32_t[]> classNumRows;
};
