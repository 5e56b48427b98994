/*
 * Turns found tiles into text lines by copying item texts prepared beforehand. Make gives each
 * code that has a value a slot, numbered in output order, and stores the slots' texts back to back
 * in one pool. Format maps a tile's codes to slots, orders them by bit mask or by sorting when
 * lines are sorted, and copies the texts between the length and the area.
 */
#include "croupier/TileLines.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "db/ItemTranslator.h"
#include "support/WriteBuffer.h"

namespace {

// A table indexed by code stays small next to the search unless the codes are sparse.
constexpr uint32_t kLargestDenseTable = uint32_t{1} << 22;
constexpr uint32_t kSparseFactor = 8;

}  // namespace

std::unique_ptr<TileLines> TileLines::Make(std::span<const uint32_t> codes,
                                           const ItemTranslator* translator,
                                           const ItemTranslator* words, bool writeLengths) {
  const uint32_t maxCode = codes.empty() ? 0 : *std::max_element(codes.begin(), codes.end());
  // Only a table that is both large and sparse is refused: with a largest code of 8000000, 1000000
  // codes give null, while 1000001 are accepted.
  if (maxCode >= kLargestDenseTable && maxCode / kSparseFactor >= codes.size()) return nullptr;
  // Values with their codes, in the order a line writes them.
  std::vector<std::pair<uint32_t, uint32_t>> values;
  values.reserve(codes.size());
  for (uint32_t code : codes) {
    try {
      values.emplace_back(translator != nullptr ? translator->TranslateBtoA(code) : code, code);
    } catch (const std::string&) {
      // A code without a value has no slot; a tile holding it is refused when written.
    }
  }
  // Slots are handed out in this order, so sorting by value here makes ascending slots mean
  // ascending values in Format. Untranslated codes keep the order of `codes`.
  if (translator != nullptr) std::sort(values.begin(), values.end());
  std::unique_ptr<TileLines> lines(new TileLines(translator != nullptr, writeLengths));
  lines->slotOfCode.assign(size_t{maxCode} + 1, kNoSlot);
  for (const auto& [value, code] : values)
    lines->AddSlot(code, (words != nullptr ? words->WordOfValue(value) : std::to_string(value)) +
                             ' ');
  lines->pool.append(kBlock, '\0');
  return lines;
}

void TileLines::AddSlot(uint32_t code, const std::string& text) {
  slotOfCode[code] = static_cast<uint32_t>(texts.size());
  texts.push_back({static_cast<uint32_t>(pool.size()), static_cast<uint32_t>(text.size())});
  pool += text;
  // itemRoom leaves kBlock as soon as one text is longer, which switches every item to copies of
  // its exact size: a 15-character word and its blank still fit 16, a 16-character word does not.
  if (text.size() > itemRoom) itemRoom = text.size();
}

void TileLines::RefuseItem(uint32_t code) {
  throw "TileLines::Format - A tile holds item " + std::to_string(code) +
      ", which the database does not list.";
}

char* TileLines::PutMaskedItems(char* at, std::span<const uint32_t> codes) const {
  // Two words in registers: bits set in memory would wait for each other's stores.
  uint64_t mask[2] = {0, 0};
  for (uint32_t code : codes) {
    const uint32_t slot = SlotOf(code);
    // Slot 70 becomes bit 6 of mask[1]. A repeated item sets the same bit again and is written
    // once, whereas PutSortedItems would write it twice.
    const uint64_t bit = uint64_t{1} << (slot % 64);
    mask[0] |= slot < 64 ? bit : 0;
    mask[1] |= slot < 64 ? 0 : bit;
  }
  const Texts text = ItemTexts();
  for (uint32_t w = 0; w < 2; ++w)
    for (uint64_t bits = mask[w]; bits != 0; bits &= bits - 1)
      at = text.Put(at, w * 64 + static_cast<uint32_t>(std::countr_zero(bits)));
  return at;
}

char* TileLines::PutSortedItems(char* at, std::span<const uint32_t> codes,
                                std::vector<uint32_t>& scratch) const {
  // The caller owns scratch, so threads sharing one TileLines must each bring their own.
  scratch.resize(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) scratch[i] = SlotOf(codes[i]);
  std::sort(scratch.begin(), scratch.end());
  const Texts text = ItemTexts();
  for (uint32_t slot : scratch) at = text.Put(at, slot);
  return at;
}

char* TileLines::Format(char* at, const FoundTile& tile, std::vector<uint32_t>& scratch) const {
  if (writeLengths) at = PutLength(at, static_cast<uint32_t>(tile.items.size()));
  if (!sorted) {
    const Texts text = ItemTexts();
    for (uint32_t code : tile.items) at = text.Put(at, SlotOf(code));
  } else if (texts.size() <= kMaskedSlots) {
    // Slots run from 0 to texts.size() - 1, so up to 128 of them fit the two 64-bit masks.
    at = PutMaskedItems(at, tile.items);
  } else {
    at = PutSortedItems(at, tile.items, scratch);
  }
  return PutArea(at, tile.area);
}

char* TileLines::PutLength(char* at, uint32_t length) {
  at = WriteBuffer::PutNumber(at, static_cast<int32_t>(length));
  *at++ = ':';
  *at++ = ' ';
  return at;
}

char* TileLines::PutArea(char* at, uint64_t area) {
  *at++ = '(';
  // The largest 64-bit area has 20 digits, which with the brackets and newline makes the 23 of
  // kAreaRoom.
  at = WriteBuffer::PutNumber(at, area);
  *at++ = ')';
  *at++ = '\n';
  return at;
}
