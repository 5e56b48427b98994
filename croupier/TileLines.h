#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "search/FoundTile.h"

class ItemTranslator;

// The pattern file's tile lines, "length: items (area)", written from each item's text made
// once, so that a run of millions of tiles formats only their areas. Formatting reads only
// what construction made: any number of threads may format at once.
class TileLines {
 public:
  // Lines for tiles of the item codes `codes`: with `translator`, written as its values in
  // ascending order, else as the codes in search order; with `words`, as the words of those
  // values. Null when the codes are too far apart for a table indexed by code.
  static std::unique_ptr<TileLines> Make(std::span<const uint32_t> codes,
                                         const ItemTranslator* translator,
                                         const ItemTranslator* words, bool writeLengths);

  // The most characters Format writes for a tile of `length` items.
  size_t MaxBytes(uint32_t length) const {
    return kLengthRoom + length * itemRoom + kAreaRoom;
  }
  // Writes the tile's line at `at` and returns its end. Throws for an item outside `codes`.
  char* Format(char* at, const FoundTile& tile, std::vector<uint32_t>& scratch) const;

  // The parts around the items, for writers given item values.
  static char* PutLength(char* at, uint32_t length);
  static char* PutArea(char* at, uint64_t area);
  // What those two write at their longest: "length: " and "(area)\n".
  static constexpr size_t kLengthRoom = 12;
  static constexpr size_t kAreaRoom = 23;

 private:
  // Items whose text (with its blank) fits this are copied in blocks of this size.
  static constexpr size_t kBlock = 16;
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  static constexpr size_t kMaskedSlots = 128;

  struct ItemText {
    uint32_t offset = 0;
    uint32_t size = 0;
  };

  TileLines(bool sorted, bool writeLengths) : sorted(sorted), writeLengths(writeLengths) {}
  void AddSlot(uint32_t code, const std::string& text);
  uint32_t SlotOf(uint32_t code) const {
    const uint32_t slot = code < slotOfCode.size() ? slotOfCode[code] : kNoSlot;
    if (slot == kNoSlot) RefuseItem(code);
    return slot;
  }
  [[noreturn]] static void RefuseItem(uint32_t code);
  // Sorted lines of up to kMaskedSlots slots set their items' bits and read them in order:
  // cheaper than sorting them.
  char* PutMaskedItems(char* at, std::span<const uint32_t> codes) const;
  char* PutSortedItems(char* at, std::span<const uint32_t> codes,
                       std::vector<uint32_t>& scratch) const;
  // Where the items' text is, read into locals once a line: a store through `char*` may
  // alias any member, which the compiler would otherwise read again after each item.
  struct Texts {
    const ItemText* texts;
    const char* pool;
    bool blocks;
    char* Put(char* at, uint32_t slot) const {
      const ItemText& item = texts[slot];
      // Blocks of a fixed size compile to a few moves; the pool is padded for the last one.
      if (blocks)
        __builtin_memcpy(at, pool + item.offset, kBlock);
      else
        __builtin_memcpy(at, pool + item.offset, item.size);
      return at + item.size;
    }
  };
  Texts ItemTexts() const { return {texts.data(), pool.data(), itemRoom == kBlock}; }

  // Slots in the order items are written in a sorted line.
  std::vector<uint32_t> slotOfCode;
  std::vector<ItemText> texts;
  std::string pool;
  size_t itemRoom = kBlock;
  const bool sorted;
  const bool writeLengths;
};
