/*
 * Merges sorted chunk files of item sets into one collection file within a memory budget.
 * MergeChunks sends up to 20 chunks to MergeFinal, which merges them in a single pass; more go to
 * MergePairwise, which merges neighbours into half as many chunk files and calls MergeChunks again
 * on those. Both passes stream the chunks through collections that refill a limited number of item
 * sets at a time, and both need the chunks already sorted in the order the first one reports.
 * Failures are thrown as std::string; only MergePairwise carries on past an unreadable item set.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "db/Database.h"
#include "isc/IscFile.h"
#include "isc/ItemSetCollection.h"
#include "isc/ItemSetOrder.h"
#include "isc/MemoryBudget.h"
#include "itemstructs/ItemSet.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"

namespace {

// MergeFinal opens every chunk at once and compares one held item set per chunk for each output,
// so this bounds both. 20 chunks are merged directly; 21 are first paired down to 11.
constexpr uint32_t MaxChunksAtOnce = 20;

using ItemSetPtr = std::unique_ptr<ItemSet>;
using CollectionPtr = std::unique_ptr<ItemSetCollection>;
using FilePtr = std::unique_ptr<IscFile>;

std::string MergeError(const std::string& message) {
  return "ItemSetCollection::MergeChunks - " + message;
}

// Item sets a pass may hold in memory, read once per pass. Refuses a budget that leaves no
// room for a single item set, where the buffers would get no slot at all.
uint64_t ItemSetsThatFit(Database* database) {
  if (database == nullptr) throw MergeError("No database to size the merge buffers by.");
  const uint64_t left = MemoryBudget::LeftForMerge();
  const uint64_t cost = static_cast<uint64_t>(ItemSet::MemUsage(database)) + 6;
  const uint64_t fit = left / cost;
  if (fit == 0)
    throw MergeError("A memory budget of " + std::to_string(left) +
                     " bytes leaves no room for one item set of " + std::to_string(cost) +
                     " bytes.");
  return fit;
}

// A chunk left behind could be merged again by a later pass; stop instead.
void DeleteChunk(const std::string& path) {
  if (!FileUtils::DeleteFile(path)) throw MergeError("Unable to clean up temporary chunk file.");
}

void MoveChunk(const std::string& from, const std::string& to) {
  if (!FileUtils::MoveFile(from, to))
    throw MergeError("Unable to move temporary chunk file " + from + " to " + to + ".");
}

// Refill sizes are 32-bit and LoadItemSets takes fewer than 2^32 - 1 at a time.
uint32_t ToRefillSize(uint64_t size) {
  return static_cast<uint32_t>(std::min<uint64_t>(size, ItemSetCollection::Unset - 1));
}

// Prints a progress line only when its percentage beats every earlier one of the merge.
class Percentage {
 public:
  explicit Percentage(uint64_t total) : total(total) {}
  // The percentage to print, or -1 when it is not higher than the last one printed.
  int Next(uint64_t done) {
    // With a total of 300, done 2 gives 0 and prints nothing, 3 gives 1 and prints, 4 and 5 are
    // silent, 6 prints 2. The test for 0 avoids a division by zero.
    const int percent = total == 0 ? 0 : static_cast<int>(100 * done / total);
    if (percent <= printed) return -1;
    printed = percent;
    return percent;
  }

 private:
  uint64_t total;
  int printed = 0;  // the opening line shows 0%
};

// One halving pass: chunks 0 and 1 become intermediate 0, chunks 2 and 3 become intermediate 1,
// and so on. The intermediates keep chunkType, since the next pass opens them as chunks; outType
// is only handed on for the MergeFinal that ends the recursion.
void MergePairwise(const std::string& chunkDir, const std::string& outDir,
                   const std::string& baseName, uint32_t numChunks, IscFileType outType,
                   Database* database, ItemSetType dataType, IscFileType chunkType) {
  const int halves = static_cast<int>((numChunks + 1) / 2);
  ConsolePrintf(" * Merging:\t\t %d chunks into %d (%d%%)\t\t\r", static_cast<int>(numChunks),
                halves, 0);
  // A missing chunk would shift every later pair and intermediate file; refuse up front.
  for (uint32_t j = 0; j < numChunks; ++j) {
    const std::string path =
        FileUtils::JoinPath(chunkDir, ItemSetCollection::ChunkFileName(baseName, j));
    if (!FileUtils::FileExists(path)) throw MergeError("Chunk file does not exist: " + path);
  }
  // Half the room for each side, rounded up so that room for one item set still gives a refill of
  // 1 and not 0.
  const uint32_t refill = ToRefillSize((ItemSetsThatFit(database) + 1) / 2);
  const std::string outBase = FileUtils::JoinPath(outDir, baseName);
  uint32_t d = 0;
  for (uint32_t k = 0; k + 1 < numChunks; k += 2) {
    const std::string nameA = ItemSetCollection::ChunkFileName(baseName, k);
    const std::string nameB = ItemSetCollection::ChunkFileName(baseName, k + 1);
    CollectionPtr a(
        ItemSetCollection::OpenItemSetCollection(nameA, chunkDir, database, false, chunkType));
    CollectionPtr b(
        ItemSetCollection::OpenItemSetCollection(nameB, chunkDir, database, false, chunkType));
    const uint64_t nA = a->GetNumPatterns(), nB = b->GetNumPatterns();
    a->SetLoadCapacity(refill);
    b->SetLoadCapacity(refill);
    FilePtr out(IscFile::Create(chunkType));
    // The output needs a name of its own: when both directories are the same, the first pair's
    // later name, -c0, belongs to a file still being read.
    out->OpenFile(ItemSetCollection::IntermediateFileName(outBase, d), FileWriteText);
    // The header is written from a's metadata, so a must first carry the longer length of the two.
    // RewriteHeader builds this header from a again, so that metadata must then stay as it is.
    a->SetMaxSetLength(std::max(a->GetMaxSetLength(), b->GetMaxSetLength()));
    out->WriteHeader(a.get(), nA + nB);
    const IscOrderType order = a->GetIscOrder();

    const uint64_t total = nA + nB;
    // takenA and takenB count attempts, failed ones included; written counts only item sets that
    // reached the file. After a failed read, written can no longer reach total and the loop ends
    // through a drain instead.
    uint64_t written = 0, takenA = 0, takenB = 0;
    Percentage percentage(total);
    auto progress = [&](const char* format) {
      const int percent = percentage.Next(written);
      if (percent >= 0) ConsolePrintf(format, static_cast<int>(numChunks), halves, percent);
    };
    auto write = [&](ItemSetPtr& itemSet) {
      out->WriteItemSet(itemSet.get());
      itemSet.reset();
      ++written;
    };
    // A failed read is reported and counts as taken; nothing is held for that side.
    auto take = [](ItemSetCollection* chunk, uint64_t& taken, const std::string& name) {
      ItemSetPtr itemSet;
      try {
        itemSet.reset(chunk->GetNextItemSet());
      } catch (...) {
        ConsolePrintf(" ! MergeChunks -- Error reading the %" PRIu64 "th itemset from chunk %s",
                      taken, name.c_str());
      }
      ++taken;
      return itemSet;
    };
    auto drain = [&](ItemSetCollection* chunk, ItemSetPtr& held, uint64_t& taken, uint64_t n,
                     uint32_t chunkNumber, const char* format) {
      // The held item set was read before the rest of its chunk and sorts ahead of it, so it has
      // to go out first.
      if (held) write(held);
      const uint64_t takenBefore = taken;
      while (taken < n) {
        progress(format);
        ItemSetPtr itemSet;
        try {
          itemSet.reset(chunk->GetNextItemSet());
        } catch (...) {
          ConsolePrintf(" ! MergeChunks -- Opvullen, Error reading the %" PRIu64
                        "th itemset from chunk %d",
                        takenBefore, static_cast<int>(chunkNumber));
        }
        ++taken;
        if (itemSet) write(itemSet);
      }
    };

    ItemSetPtr heldA, heldB;
    while (written < total) {
      progress(" * Merging:\t\t%d chunks into %d (%d%%) \t\t\r");
      if (!heldA) {
        if (takenA == nA) {
          drain(b.get(), heldB, takenB, nB, k + 1, " * Merging:\t\t%d chunks into %d (%d%%)\t\t\r");
          break;
        }
        heldA = take(a.get(), takenA, nameA);
        if (!heldA) continue;
      }
      if (!heldB) {
        if (takenB == nB) {
          drain(a.get(), heldA, takenA, nA, k, " * Merging:\t\t %d chunks into %d (%d%%)\t\t\r");
          break;
        }
        heldB = take(b.get(), takenB, nameB);
        if (!heldB) continue;
      }
      // Of two equal item sets B's goes first.
      if (ItemSetComesBefore(heldA.get(), heldB.get(), order))
        write(heldA);
      else
        write(heldB);
    }
    // Unreadable item sets were passed over: the header tells what the file holds.
    if (written != total) out->RewriteHeader(a.get(), total, written);
    out->CloseFile();
    // Each collection owns the reader of its chunk file, so both are released before the files are
    // deleted.
    a.reset();
    b.reset();
    out.reset();
    ++d;
    ConsolePrintf(" * Merging:\t\t%d chunks merged into %d.\t\t\r", static_cast<int>(numChunks),
                  halves);
    DeleteChunk(FileUtils::JoinPath(chunkDir, nameA));
    DeleteChunk(FileUtils::JoinPath(chunkDir, nameB));
  }
  // An odd last chunk has no partner and moves on unmerged: of 45 chunks, 22 pairs are merged and
  // chunk 44 becomes intermediate 22.
  if (numChunks % 2 == 1) {
    MoveChunk(FileUtils::JoinPath(chunkDir, ItemSetCollection::ChunkFileName(baseName, numChunks - 1)),
              ItemSetCollection::IntermediateFileName(outBase, d));
    ++d;
  }
  // By now every old chunk of this pass has been deleted or moved, so the -c names are free even
  // when chunkDir and outDir are the same directory.
  for (uint32_t k = 0; k < d; ++k)
    MoveChunk(ItemSetCollection::IntermediateFileName(outBase, k),
              ItemSetCollection::ChunkFileName(outBase, k));
  // d equals halves, so the recursion ends: 45 chunks become 23, then 12, which MergeFinal takes.
  ItemSetCollection::MergeChunks(outDir, outDir, baseName, d, outType, database, dataType,
                                 chunkType);
}

// Repeatedly takes the item set that comes first among those held, one per chunk. Unlike in
// MergePairwise, a read error is not caught and ends the merge.
void MergeFinal(const std::string& chunkDir, const std::string& outDir,
                const std::string& baseName, uint32_t numChunks, IscFileType outType,
                Database* database, IscFileType chunkType) {
  ConsolePrintf(" * Merging:\t\t%d chunks into one LomIscFile (%d%%)\r",
                static_cast<int>(numChunks), 0);
  const uint64_t fit = ItemSetsThatFit(database);
  // One share per chunk and one for the output buffer. Room for 10 item sets and 3 chunks give 4
  // shares and s = 3, rounded up so that it cannot be 0.
  const uint64_t shares = numChunks + 1;
  const uint32_t s = ToRefillSize(fit / shares + (fit % shares != 0 ? 1 : 0));

  std::vector<CollectionPtr> chunks(numChunks);
  std::vector<uint64_t> remaining(numChunks);
  std::vector<ItemSetPtr> held(numChunks);
  std::vector<std::string> paths(numChunks);
  uint64_t total = 0;
  uint32_t maxSetLength = 0;
  for (uint32_t j = 0; j < numChunks; ++j) {
    const std::string name = ItemSetCollection::ChunkFileName(baseName, j);
    paths[j] = FileUtils::JoinPath(chunkDir, name);
    chunks[j].reset(
        ItemSetCollection::OpenItemSetCollection(name, chunkDir, database, false, chunkType));
    chunks[j]->SetLoadCapacity(s);
    remaining[j] = chunks[j]->GetNumPatterns();
    total += remaining[j];
    maxSetLength = std::max(maxSetLength, chunks[j]->GetMaxSetLength());
  }
  FilePtr out(IscFile::Create(outType));
  out->OpenFile(FileUtils::JoinPath(outDir, baseName), FileWriteText);
  chunks[0]->SetMaxSetLength(maxSetLength);
  out->WriteHeader(chunks[0].get(), total);
  // Fetched once here because the loop below releases chunks[0] as soon as that chunk runs out.
  const IscOrderType order = chunks[0]->GetIscOrder();

  std::vector<ItemSetPtr> buffered;
  buffered.reserve(std::min<uint64_t>(s, total));
  auto flush = [&]() {
    for (ItemSetPtr& itemSet : buffered) out->WriteItemSet(itemSet.get());
    buffered.clear();
  };
  uint64_t taken = 0;
  auto add = [&](ItemSetPtr itemSet) {
    // Keeps at most s - 1 item sets buffered, or one when s is 1: with s = 4 the fourth add writes
    // out the first three.
    if (buffered.size() + 1 >= s) flush();
    buffered.push_back(std::move(itemSet));
    ++taken;
  };
  Percentage percentage(total);
  auto progress = [&]() {
    const int percent = percentage.Next(taken);
    if (percent >= 0)
      ConsolePrintf(" * Merging:\t\t%d chunks into one LomIscFile (%d%%)\r",
                    static_cast<int>(numChunks), percent);
  };

  std::vector<uint32_t> active(numChunks);
  for (uint32_t j = 0; j < numChunks; ++j) active[j] = j;
  // After the inner loop each chunk in active holds an item set. While item sets remain, this loop
  // is left through the break, with one chunk active; only a total of 0 skips it.
  while (taken < total) {
    progress();
    for (size_t pos = 0; pos < active.size();) {
      const uint32_t j = active[pos];
      if (!held[j] && remaining[j] > 0) {
        held[j].reset(chunks[j]->GetNextItemSet());
        --remaining[j];
        ++pos;
      } else if (!held[j]) {
        // Erasing keeps the chunk numbers in ascending order, which the tie rule below relies on.
        // pos stays put because the next entry slides into its place.
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(pos));
        chunks[j].reset();
      } else {
        ++pos;
      }
    }
    if (active.size() <= 1) break;
    // Among equal item sets the earliest chunk wins.
    uint32_t best = active[0];
    for (size_t pos = 1; pos < active.size(); ++pos)
      if (ItemSetComesBefore(held[active[pos]].get(), held[best].get(), order)) best = active[pos];
    // The move empties held[best], so the next round reads from that chunk alone.
    add(std::move(held[best]));
  }
  if (active.size() == 1) {
    const uint32_t j = active[0];
    if (held[j]) add(std::move(held[j]));
    while (remaining[j] > 0) {
      progress();
      add(ItemSetPtr(chunks[j]->GetNextItemSet()));
      --remaining[j];
    }
  }
  flush();
  out->CloseFile();
  out.reset();
  // Only a complete result lets the chunks go: until then an error or a kill leaves them all.
  chunks.clear();
  for (const std::string& path : paths) DeleteChunk(path);
  ConsolePrintf(" * Merging:\t\tMerged %d chunks into one LomIscFile.\t\t",
                static_cast<int>(numChunks));
}

}  // namespace

void ItemSetCollection::MergeChunks(const std::string& chunkDir, const std::string& outDir,
                                    const std::string& baseName, uint32_t numChunks,
                                    IscFileType outType, Database* database,
                                    ItemSetType dataType, IscFileType chunkType) {
  // MergeFinal takes its header and order from chunks[0], so at least one chunk has to exist.
  if (numChunks == 0) throw MergeError("No chunks to merge.");
  if (numChunks > MaxChunksAtOnce)
    MergePairwise(chunkDir, outDir, baseName, numChunks, outType, database, dataType, chunkType);
  else
    MergeFinal(chunkDir, outDir, baseName, numChunks, outType, database, chunkType);
}
