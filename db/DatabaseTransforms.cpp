// The transformations of Database: in-place changes of the rows and splits into new databases.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "db/Database.h"
#include "itemstructs/ItemSetMergeSort.h"
#include "support/ConsoleReporter.h"
#include "support/Random.h"
#include "support/Verbosity.h"

namespace {

// A database derived from `parent`: adopts `rows` (clones) and gets the parent's alphabet, its
// counts recomputed for these rows.
Database* DeriveDatabase(const Database* parent, ItemSet** rows, uint32_t count) {
  Database* db = new Database(rows, count, parent->HasBinSizes(), 0, 0);
  db->CopyAlphabet(parent);
  return db;
}

// Integer ceiling: a floating-point quotient loses rows once counts pass 2^24.
uint32_t PartSize(uint32_t total, uint32_t numParts) {
  return static_cast<uint32_t>((static_cast<uint64_t>(total) + numParts - 1) / numParts);
}

void RequireParts(uint32_t numParts, const char* method) {
  if (numParts == 0)
    throw std::string("Database::") + method + " - Cannot split into 0 parts.";
}

// Remaining transaction counts per row in a Fenwick tree: FindAndTake(d) picks the row in which
// the d-th remaining transaction (in row order) lies and takes it out, in O(log n) rather than a
// walk over all rows per drawn transaction.
class RemainingTransactions {
 public:
  RemainingTransactions(ItemSet* const* rows, uint32_t numRows)
      : tree(numRows + 1, 0) {
    for (uint32_t i = 0; i < numRows; ++i) {
      tree[i + 1] += rows[i]->GetSupport();
      total += rows[i]->GetSupport();
      uint32_t parent = (i + 1) + ((i + 1) & -(i + 1));
      if (parent <= numRows) tree[parent] += tree[i + 1];
    }
    for (top = 1; top * 2 <= numRows;) top *= 2;
  }

  uint64_t Total() const { return total; }

  uint32_t FindAndTake(uint64_t d) {
    uint32_t pos = 0;
    for (uint32_t step = top; step > 0; step /= 2) {
      if (pos + step < tree.size() && tree[pos + step] <= d) {
        pos += step;
        d -= tree[pos];
      }
    }
    for (uint32_t i = pos + 1; i < tree.size(); i += i & -i) --tree[i];
    --total;
    return pos;
  }

 private:
  std::vector<uint64_t> tree;
  uint64_t total = 0;
  uint32_t top = 0;
};

// One attempt at a swap: row q gives its item x to a row p that lacks it and takes from p an
// item y that q lacks, so row lengths and per-item row counts stay.
bool TrySwap(ItemSet** rows, uint32_t numRows) {
  ItemSet* q = rows[RandomIndex(numRows)];
  if (q->GetLength() == 0) return false;
  uint32_t x = q->GetValue(RandomIndex(q->GetLength()));
  ItemSet* p = nullptr;
  for (uint32_t draw = 0; draw < numRows && p == nullptr; ++draw) {
    ItemSet* candidate = rows[RandomIndex(numRows)];
    if (candidate != q && !candidate->IsItemInSet(x)) p = candidate;
  }
  if (p == nullptr) return false;
  uint32_t pLength = p->GetLength();
  for (uint32_t draw = 0; draw < pLength; ++draw) {
    uint32_t y = p->GetValue(RandomIndex(pLength));
    if (q->IsItemInSet(y)) continue;
    q->RemoveItemFromSet(x);
    q->AddItemToSet(y);
    p->RemoveItemFromSet(y);
    p->AddItemToSet(x);
    return true;
  }
  return false;
}

}  // namespace

void Database::Transpose() { throw std::string("Database::Transpose - Not implemented."); }

void Database::CountRowsAsSupports() {
  alphabetNumRows = std::make_unique_for_overwrite<uint32_t[]>(alphabetSize);
  std::copy_n(alphabetSupport.get(), alphabetSize, alphabetNumRows.get());
}

void Database::Bin() {
  BuildRows();
  if (numRows == 0) return;
  // Item order, so that identical rows become neighbours.
  MergeSortReversingTies(rows, numRows, [](const ItemSet* a, const ItemSet* b) {
    return CompareItemSets(a, b) < 0;
  });
  // The merges below take one row per merged duplicate out of the row counts. Unbinned, the
  // counts equal the supports; binned, they are the existing row counts.
  if (alphabetSupport != nullptr && !(hasBinSizes && alphabetNumRows != nullptr))
    CountRowsAsSupports();
  int32_t* rowCounts = reinterpret_cast<int32_t*>(alphabetNumRows.get());
  uint32_t kept = 0;
  for (uint32_t i = 1; i < numRows; ++i) {
    ItemSet* row = rows[i];
    if (row->Equals(rows[kept])) {
      rows[kept]->SetSupport(rows[kept]->GetSupport() + row->GetSupport());
      if (rowCounts != nullptr) rows[kept]->AddToItemCounts(rowCounts, -1);
      delete row;
    } else {
      rows[++kept] = row;
    }
  }
  ItemSet** binned = new ItemSet*[kept + 1];
  std::copy(rows, rows + kept + 1, binned);
  delete[] rows;
  rows = binned;
  numRows = kept + 1;
  hasBinSizes = true;
  if (alphabetOccurences != nullptr) CalcAlphabetOccurences();
}

void Database::UnBin() {
  BuildRows();
  if (!hasBinSizes) {
    ConsolePrintf(" ! Warning: Attempt at unbinning a not-binned database.");
    return;
  }
  uint64_t total = 0;
  for (uint32_t i = 0; i < numRows; ++i) total += rows[i]->GetSupport();
  if (total != numTransactions)
    throw std::string("Database::UnBin - Transaction pre- and post-unbinning don't match.");
  ItemSet** unbinned = new ItemSet*[numTransactions];
  uint32_t n = 0;
  for (uint32_t i = 0; i < numRows; ++i) {
    for (uint32_t k = rows[i]->GetSupport(); k > 0; --k) {
      unbinned[n] = rows[i]->Clone();
      unbinned[n++]->SetSupport(1);
    }
    delete rows[i];
  }
  delete[] rows;
  rows = unbinned;
  numRows = numTransactions;
  hasBinSizes = false;
  // Every transaction is a row again, so each item's row count is its support; the occurrence
  // lists are sized from these counts.
  if (alphabetSupport != nullptr) CountRowsAsSupports();
  if (alphabetOccurences != nullptr) CalcAlphabetOccurences();
}

void Database::RandomizeRowOrder(uint32_t seed) {
  BuildRows();
  if (seed != 0) SeedRandom(seed);
  for (int pass = 0; pass < 5; ++pass) {
    for (uint32_t i = 0; i < numRows; ++i) {
      uint32_t j = RandomIndex(numRows);
      if (i != j) std::swap(rows[i], rows[j]);
    }
  }
}

void Database::RemoveDuplicateTransactions() {
  BuildRows();
  if (verbosity >= 1) ConsolePrintf(" * Removing duplicate transactions:\t\tworking on it...");
  Bin();
  for (uint32_t i = 0; i < numRows; ++i) rows[i]->SetSupport(1);
  hasBinSizes = false;
  numTransactions = numRows;
  ComputeEssentials();
  if (verbosity >= 1) ConsolePrintf("\r * Removing duplicate transactions:\t\tdone\t\t\t\t\n\n");
}

void Database::SwapRandomize(uint64_t numSwaps) {
  BuildRows();
  // Attempts fail by chance while swaps exist; this many failures in a row is taken to mean
  // that no row can give an item to another one that lacks it.
  constexpr uint32_t maxFailedAttempts = 1000;
  const std::string noSwap = "Database::SwapRandomize - No two rows can exchange an item.";
  if (numRows < 2) throw noSwap;
  if (numSwaps == 0) numSwaps = numItems;
  SeedRandomFromClock();
  for (uint64_t done = 0; done < numSwaps; ++done) {
    if (verbosity >= 3)
      ConsolePrintf(" * Swapping databases:\t\t%" PRId64 "/%" PRId64 "\r",
                    static_cast<int64_t>(done), static_cast<int64_t>(numSwaps));
    uint32_t failed = 0;
    while (!TrySwap(rows, numRows)) {
      if (++failed == maxFailedAttempts) throw noSwap;
    }
  }
}

Database** Database::Split(uint32_t numParts) {
  BuildRows();
  RequireParts(numParts, "Split");
  uint32_t size = numRows / numParts;
  Database** parts = new Database*[numParts];
  uint32_t next = 0;
  for (uint32_t part = 0; part < numParts; ++part) {
    uint32_t count = part + 1 == numParts ? numRows - next : size;
    ItemSet** partRows = new ItemSet*[count];
    for (uint32_t i = 0; i < count; ++i) partRows[i] = rows[next++]->Clone();
    parts[part] = DeriveDatabase(this, partRows, count);
  }
  return parts;
}

Database** Database::SplitOnItemSet(const ItemSet* itemSet) {
  BuildRows();
  VerbosityGuard quiet(0);
  std::vector<ItemSet*> sides[2];
  for (uint32_t i = 0; i < numRows; ++i)
    sides[rows[i]->Contains(itemSet) ? 1 : 0].push_back(rows[i]->Clone());
  Database** parts = new Database*[2];
  for (int side = 0; side < 2; ++side) {
    uint32_t count = static_cast<uint32_t>(sides[side].size());
    ItemSet** partRows = new ItemSet*[count];
    std::copy(sides[side].begin(), sides[side].end(), partRows);
    parts[side] = DeriveDatabase(this, partRows, count);
  }
  return parts;
}

ItemSet*** Database::SplitForCrossValidation(uint32_t numParts, uint32_t* partSizes,
                                             bool randomize) {
  BuildRows();
  RequireParts(numParts, "SplitForCrossValidation");
  if (randomize) RandomizeRowOrder(0);
  ItemSet*** parts = new ItemSet**[numParts];
  if (numParts == 1 || !hasBinSizes) {
    uint32_t size = PartSize(numRows, numParts);
    uint32_t next = 0;
    for (uint32_t part = 0; part < numParts; ++part) {
      uint32_t count = std::min(size, numRows - next);
      parts[part] = new ItemSet*[count];
      for (uint32_t i = 0; i < count; ++i) parts[part][i] = rows[next++]->Clone();
      partSizes[part] = count;
    }
    return parts;
  }
  // Binned: transactions, not rows, are dealt out at random; a row drawn for a part becomes
  // one clone there with the number of its transactions drawn as support.
  RemainingTransactions remaining(rows, numRows);
  uint32_t size = PartSize(static_cast<uint32_t>(remaining.Total()), numParts);
  std::vector<uint32_t> drawn(numRows);
  for (uint32_t part = 0; part < numParts; ++part) {
    std::fill(drawn.begin(), drawn.end(), 0);
    uint32_t partCount = 0;
    uint32_t distinct = 0;
    while (partCount < size && remaining.Total() > 0) {
      uint32_t r = static_cast<uint32_t>(remaining.Total());
      uint32_t row = remaining.FindAndTake(RandomIndex(r));
      if (drawn[row]++ == 0) ++distinct;
      if ((r - 1) % 100000 == 0)
        ConsolePrintf("\rPartition %d - %u left - size %d\t\t\t", part, r - 1, partCount);
      ++partCount;
    }
    ConsolePrintf("\r Creating partition %d\t\t\t\t\t\t", part);
    parts[part] = new ItemSet*[distinct];
    uint32_t n = 0;
    for (uint32_t i = 0; i < numRows; ++i) {
      if (drawn[i] == 0) continue;
      parts[part][n] = rows[i]->Clone();
      parts[part][n++]->SetSupport(drawn[i]);
    }
    partSizes[part] = distinct;
  }
  return parts;
}

Database** Database::SplitForCrossValidationIntoDBs(uint32_t numParts, bool randomize) {
  RequireParts(numParts, "SplitForCrossValidationIntoDBs");
  std::vector<uint32_t> partSizes(numParts);
  const std::unique_ptr<ItemSet**[]> partRows(
      SplitForCrossValidation(numParts, partSizes.data(), randomize));
  Database** parts = new Database*[numParts];
  for (uint32_t part = 0; part < numParts; ++part) {
    Database* db = DeriveDatabase(this, partRows[part], partSizes[part]);
    if (hasColumnDefinition) {
      ItemSet** columns = new ItemSet*[numColumns];
      for (uint32_t c = 0; c < numColumns; ++c) columns[c] = columnDefinition[c]->Clone();
      db->SetColumnDefinition(columns, numColumns);
    }
    CopyClassDefinitionTo(*db);
    parts[part] = db;
  }
  return parts;
}

void Database::SplitForClassification(uint32_t classCount, const uint32_t* classItems,
                                      Database** databases) {
  BuildRows();
  VerbosityGuard quiet(0);
  // Every class item is looked up first, so that a bad one leaves `databases` untouched.
  std::vector<uint32_t> expected(classCount);
  for (uint32_t c = 0; c < classCount; ++c) {
    const uint32_t* entry = std::find(alphabet.get(), alphabet.get() + alphabetSize, classItems[c]);
    if (entry == alphabet.get() + alphabetSize)
      throw "Database::SplitForClassification - Class item " + std::to_string(classItems[c]) +
          " is not in the alphabet.";
    expected[c] = hasBinSizes ? numRows : alphabetSupport[entry - alphabet.get()];
  }
  for (uint32_t c = 0; c < classCount; ++c) {
    std::vector<ItemSet*> members;
    for (uint32_t i = 0; i < numRows && members.size() < expected[c]; ++i) {
      if (!rows[i]->IsItemInSet(classItems[c])) continue;
      ItemSet* member = rows[i]->Clone();
      member->RemoveItemFromSet(classItems[c]);
      members.push_back(member);
    }
    uint32_t count = static_cast<uint32_t>(members.size());
    ItemSet** partRows = new ItemSet*[count];
    std::copy(members.begin(), members.end(), partRows);
    databases[c] = DeriveDatabase(this, partRows, count);
  }
}
