/*
 * Packs tiles into a byte array and unpacks them in the same order, or gathers them as formatted
 * text when `text` is set. Take and HandTo both choose by `text`, so a batch holds one form only.
 * Pack and HandOverTiles mirror each other number by number: whatever one writes the other must
 * read, under the same `withRows`.
 */
#include "search/TileBatch.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

uint64_t Get(const uint8_t*& next) {
  uint64_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const uint8_t byte = *next++;
    value |= static_cast<uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

// Rows are mostly ascending: each is kept as its zigzagged step from the one before.
uint64_t Zigzag(int64_t step) {
  // Small steps either way become small numbers and so take few bytes: -1 becomes 1, 1 becomes 2
  // and -2 becomes 3.
  return (static_cast<uint64_t>(step) << 1) ^ static_cast<uint64_t>(step >> 63);
}

int64_t Unzigzag(uint64_t value) {
  return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

}  // namespace

// Writes seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes
// 0xAC 0x02, and Get stops at the 0x02.
void TileBatch::Put(uint64_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<uint8_t>(value));
}

void TileBatch::Take(const FoundTile& tile) {
  if (text != nullptr)
    Format(tile);
  else
    Pack(tile);
}

void TileBatch::Format(const FoundTile& tile) {
  const uint32_t length = static_cast<uint32_t>(tile.items.size());
  const size_t room = text->MaxTextBytes(length);
  // Not shrunk for a shorter tile, because Full compares the room left with this size.
  if (line.size() < room) line.resize(room);
  if (bytes.capacity() == 0) bytes.reserve(std::max(textRoom, room));
  const char* end = text->FormatTile(line.data(), tile, lastItems);
  const auto* begin = reinterpret_cast<const uint8_t*>(line.data());
  bytes.insert(bytes.end(), begin, begin + (end - line.data()));
  ++count;
  if (length > maxLength) maxLength = length;
}

std::vector<uint8_t> TileBatch::TakeBytes() {
  // Assigning {} would empty them but keep their room, in every batch set aside.
  lastItems = std::vector<uint32_t>();
  line = std::vector<char>();
  return std::exchange(bytes, {});
}

// After items 3 7 9, a tile 3 7 12 with support 5 and area 15 is written as 2 1 12 5 0: two
// shared, one added, the 12, the support and the area's zero.
void TileBatch::Pack(const FoundTile& tile) {
  const size_t shared = static_cast<size_t>(
      std::mismatch(tile.items.begin(), tile.items.end(), lastItems.begin(), lastItems.end()).first -
      tile.items.begin());
  Put(shared);
  Put(tile.items.size() - shared);
  for (size_t i = shared; i < tile.items.size(); ++i) Put(tile.items[i]);
  Put(tile.support);
  // Zero for a tile whose area is its support times its length, as a search's are.
  Put(tile.area ^ (uint64_t{tile.support} * tile.items.size()));
  lastItems.assign(tile.items.begin(), tile.items.end());
  ++count;
  if (!withRows) return;
  Put(tile.rows.size());
  int64_t previous = 0;
  for (uint32_t row : tile.rows) {
    Put(Zigzag(int64_t{row} - previous));
    previous = row;
  }
}

bool TileBatch::HandTo(TileSink& sink, const std::atomic<bool>* stop) const {
  if (text == nullptr) return HandOverTiles(sink, stop);
  if (stop != nullptr && stop->load()) return false;
  TileTextSink* taker = sink.AsText();
  if (taker == nullptr) throw std::string("TileBatch::HandTo - Text for a sink that takes none.");
  if (count > 0)
    taker->TakeText({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, count,
                    maxLength);
  return true;
}

bool TileBatch::HandOverTiles(TileSink& sink, const std::atomic<bool>* stop) const {
  std::vector<uint32_t> items;
  std::vector<uint32_t> rows;
  const uint8_t* next = bytes.data();
  const uint8_t* end = next + bytes.size();
  while (next != end) {
    // Tiles before the stop have already reached the sink and also stay in the batch, so a second
    // call would hand them over again.
    if (stop != nullptr && stop->load()) return false;
    // Cuts the previous tile down to the shared items, which is why `items` is declared outside
    // the loop.
    items.resize(Get(next));
    const uint64_t added = Get(next);
    for (uint64_t i = 0; i < added; ++i) items.push_back(static_cast<uint32_t>(Get(next)));
    FoundTile tile;
    tile.items = items;
    tile.support = static_cast<uint32_t>(Get(next));
    tile.area = Get(next) ^ (uint64_t{tile.support} * items.size());
    if (withRows) {
      rows.resize(Get(next));
      int64_t previous = 0;
      for (uint32_t& row : rows) {
        previous += Unzigzag(Get(next));
        row = static_cast<uint32_t>(previous);
      }
      tile.rows = rows;
    }
    sink.Take(tile);
  }
  return true;
}
