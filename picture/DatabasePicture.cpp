#include "picture/DatabasePicture.h"

#include <algorithm>
#include <string>

#include "db/Database.h"
#include "db/ItemTranslator.h"
#include "itemstructs/ItemSet.h"

namespace {

// Item codes need not be 0 .. n-1 (a native database keeps its file's values): columns are
// the codes' ranks in ascending order.
class ColumnOfCode {
 public:
  explicit ColumnOfCode(const Database& database)
      : codes(database.GetAlphabet(), database.GetAlphabet() + database.GetAlphabetSize()) {
    std::sort(codes.begin(), codes.end());
  }
  uint32_t Count() const { return static_cast<uint32_t>(codes.size()); }
  const std::vector<uint32_t>& Codes() const { return codes; }
  uint32_t operator()(uint32_t code) const {
    return static_cast<uint32_t>(std::lower_bound(codes.begin(), codes.end(), code) - codes.begin());
  }

 private:
  std::vector<uint32_t> codes;
};

// An item as the pattern file writes it: its code, its input value, or its word.
std::string ItemName(uint32_t code, const ItemTranslator* translator) {
  if (translator == nullptr) return std::to_string(code);
  const uint32_t value = translator->TranslateBtoA(code);
  return translator->HasWords() ? translator->WordOfValue(value) : std::to_string(value);
}

std::vector<std::string> LegendLabels(const Tile& tile, const ItemTranslator* translator) {
  std::vector<uint32_t> codes = tile.items;
  // Translated, the items are written by ascending value, as the pattern file lists them.
  if (translator != nullptr)
    std::sort(codes.begin(), codes.end(), [&](uint32_t a, uint32_t b) {
      return translator->TranslateBtoA(a) < translator->TranslateBtoA(b);
    });
  std::vector<std::string> labels;
  for (uint32_t code : codes) labels.push_back(ItemName(code, translator));
  return labels;
}

}  // namespace

PictureData MakePictureData(const Database& database, const std::vector<Tile>& tiles,
                            bool translate, const std::string& title) {
  const ColumnOfCode columnOf(database);
  PictureData data;
  data.title = title;
  data.numItems = columnOf.Count();
  data.rows.resize(database.GetNumRows());
  for (uint32_t r = 0; r < database.GetNumRows(); ++r) {
    const ItemSet* row = database.GetRow(r);
    std::vector<uint32_t>& items = data.rows[r];
    items.resize(row->GetLength());
    if (!items.empty()) row->GetValuesIn(items.data());
    for (uint32_t& item : items) item = columnOf(item);
  }
  const ItemTranslator* translator = translate ? database.GetItemTranslator() : nullptr;
  for (uint32_t code : columnOf.Codes())
    data.itemLabels.push_back(ItemName(code, translator));
  for (const Tile& tile : tiles) {
    PictureTile shown;
    for (uint32_t code : tile.items) shown.items.push_back(columnOf(code));
    shown.rows = tile.rows;
    shown.labels = LegendLabels(tile, translator);
    shown.support = tile.support;
    shown.area = tile.area;
    data.tiles.push_back(std::move(shown));
  }
  return data;
}
