/*
 * Compares the lines that TileLines formats with lines built the plain way by Alphabet::Expected.
 * Alphabet makes the codes, their values and, if asked, words; the test passes its translator to
 * TileLines::Make and formats random tiles into a buffer of just the promised size. Two further
 * tests cover an item that is not among the codes, which throws, and codes too sparse for a table,
 * for which Make returns null.
 */
#include "croupier/TileLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/ThrownText.h"
#include "db/ItemTranslator.h"

using testcommon::ThrownText;

namespace {

struct LinesCase {
  const char* name;
  uint32_t numCodes;
  bool translate;
  bool words;
  bool writeLengths;
  // Words this long take the path for items longer than a copied block.
  size_t wordLength;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

// Codes 0..n-1 stand for values that fall as the codes rise, so that a translated line must
// reorder its items; value v's word is "w<v>" padded with 'x' to `wordLength`.
struct Alphabet {
  explicit Alphabet(const LinesCase& c) : codes(c.numCodes) {
    std::iota(codes.begin(), codes.end(), 0u);
    // With 100 codes, code 0 stands for 307 and code 99 for 10, in steps of 3.
    for (uint32_t code : codes) values.push_back(3 * (c.numCodes - code) + 7);
    translator = std::make_unique<ItemTranslator>(values.data(), codes.data(), c.numCodes);
    if (!c.words) return;
    // The largest value is 3 * numCodes + 7, that of code 0, so this size makes it the last valid
    // index.
    std::vector<std::string> wordOfValue(3 * c.numCodes + 8);
    for (uint32_t v = 0; v < wordOfValue.size(); ++v) {
      std::string& word = wordOfValue[v];
      word = std::to_string(v);
      word.insert(word.begin(), 'w');
      // With a word length of 40, value 10 becomes "w10" and 37 times 'x'; a length of 0 adds
      // nothing.
      if (word.size() < c.wordLength) word.append(c.wordLength - word.size(), 'x');
    }
    translator->SetWords(std::move(wordOfValue));
  }

  // The line written the plain way: translate, sort, join.
  std::string Expected(const LinesCase& c, const std::vector<uint32_t>& items,
                       uint64_t area) const {
    std::vector<uint32_t> shown = items;
    if (c.translate) {
      for (uint32_t& item : shown) item = values[item];
      // Sorting goes by value before words are put in, so lines with words follow the numbers and
      // not the alphabet. With 100 codes, the items 0 and 99 are shown as 10 307.
      std::sort(shown.begin(), shown.end());
    }
    std::string line = c.writeLengths ? std::to_string(items.size()) + ": " : "";
    for (uint32_t item : shown)
      line += (c.words ? translator->WordOfValue(item) : std::to_string(item)) + " ";
    return line + "(" + std::to_string(area) + ")\n";
  }

  std::vector<uint32_t> codes;
  std::vector<uint32_t> values;
  std::unique_ptr<ItemTranslator> translator;
};

class TileLinesFormat : public testing::TestWithParam<LinesCase> {};

// Seeded random tiles against the plain way, each formatted into exactly MaxBytes with guard
// bytes behind, so that a line overrunning its room shows.
TEST_P(TileLinesFormat, WritesThePlainLineWithinItsRoom) {
  const LinesCase& c = GetParam();
  const Alphabet alphabet(c);
  const ItemTranslator* translator = alphabet.translator.get();
  // A null translator means that codes are written as they are, a null word source that numbers
  // are written.
  const auto lines = TileLines::Make(alphabet.codes, c.translate ? translator : nullptr,
                                     c.words ? translator : nullptr, c.writeLengths);
  ASSERT_NE(lines, nullptr);
  // The fixed seed gives the same tiles on each run, so a failure can be repeated.
  std::mt19937 random(c.numCodes);
  std::vector<uint32_t> scratch;
  for (int t = 0; t < 300; ++t) {
    std::vector<uint32_t> items = alphabet.codes;
    std::shuffle(items.begin(), items.end(), random);
    // Lengths run from 0 to 39, or up to the number of codes if that is smaller. The + 1 keeps the
    // divisor above zero when there are no codes, and the tile is then empty.
    items.resize(random() % std::min<uint32_t>(c.numCodes + 1, 40));
    // A third of the areas lie just below UINT64_MAX and have 20 digits, the longest an area can
    // be, which tests MaxBytes at its limit.
    const uint64_t area = t % 3 == 0 ? UINT64_MAX - t : random();
    FoundTile tile;
    tile.items = items;
    tile.area = area;
    const size_t room = lines->MaxBytes(static_cast<uint32_t>(items.size()));
    constexpr size_t kGuard = 32;
    std::string buffer(room + kGuard, '#');
    // Format returns the number of bytes it wrote; the buffer gets no terminator that could be
    // relied on.
    const std::string line(buffer.data(), lines->Format(buffer.data(), tile, scratch));
    ASSERT_EQ(line, alphabet.Expected(c, items, area)) << "tile " << t;
    EXPECT_EQ(buffer.substr(room), std::string(kGuard, '#')) << "tile " << t << " overran";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TileLinesFormat,
    testing::Values(LinesCase{"TranslatedFewCodes", 100, true, false, true, 0},
                    LinesCase{"TranslatedManyCodes", 1500, true, false, true, 0},
                    LinesCase{"UntranslatedInSearchOrder", 1500, false, false, true, 0},
                    LinesCase{"WithoutLengths", 100, true, false, false, 0},
                    LinesCase{"Words", 50, true, true, true, 0},
                    LinesCase{"WordsLongerThanABlock", 50, true, true, true, 40},
                    LinesCase{"NoCodes", 0, true, false, true, 0}),
    [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

TEST(TileLines, RefusesAnItemOutsideTheCodes) {
  const std::vector<uint32_t> codes = {0, 2};
  const std::vector<uint32_t> values = {10, 20};
  const ItemTranslator translator(values.data(), codes.data(), 2);
  const auto lines = TileLines::Make(codes, &translator, nullptr, true);
  std::vector<uint32_t> scratch;
  std::string buffer(256, ' ');
  // The codes are 0 and 2, so 1 falls into the gap between them, 3 is just past the largest and
  // 1000 far beyond it.
  for (uint32_t item : {1u, 3u, 1000u}) {
    const uint32_t items[] = {0, item};
    FoundTile tile;
    tile.items = items;
    EXPECT_EQ(ThrownText([&] { lines->Format(buffer.data(), tile, scratch); }),
              "TileLines::Format - A tile holds item " + std::to_string(item) +
                  ", which the database does not list.");
  }
}

TEST(TileLines, GivesNoLinesForCodesTooSparseForATable) {
  const std::vector<uint32_t> codes = {1, 4000000000u};
  // Two codes are few, but what counts is how far they reach: 4000000000 is refused, while 4000000
  // still gets its table. Callers have to be ready for the null.
  EXPECT_EQ(TileLines::Make(codes, nullptr, nullptr, true), nullptr);
  const std::vector<uint32_t> dense = {1, 4000000};
  EXPECT_NE(TileLines::Make(dense, nullptr, nullptr, true), nullptr);
}

}  // namespace
