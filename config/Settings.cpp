/*
 * Holds the settings table and the checks that go by it. Each row ties a configuration key to its
 * option, default, help text, accepted values and RunSettings field, so a reader can walk
 * AllSettings or look up one row with FindSetting. Setting::Refusal judges a text by its row's
 * kind and returns the reason as text, empty when the value is accepted; GetChoice turns that
 * reason into a thrown error. The engine and format rows take their choices and help from the
 * registry lists at compile time.
 */
#include "config/Settings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "config/ChoiceList.h"
#include "config/Config.h"
#include "config/Registry.h"
#include "config/RunSettings.h"
#include "support/NumberParse.h"

namespace {

// As an upper bound this still admits "-1", which reads as 4294967295, the largest 32-bit value.
constexpr uint64_t kNoLimit = UINT32_MAX;
// With this bound "-1" is refused for threads: it reads as 4294967295, which gives "out of range
// (0 to 1024)".
constexpr uint64_t kMaxThreads = 1024;

// The class argument is dropped, so the table needs only the names and descriptions and no
// declaration of an engine or output class.
#define TILES_CHOICE(name, Class, description) RegisteredChoice{name, description},
constexpr std::array kEngines = {TILES_ENGINES(TILES_CHOICE)};
constexpr std::array kFormats = {TILES_FORMATS(TILES_CHOICE)};
#undef TILES_CHOICE

// Every choice row lists its values separated by '|'; the engine and format rows' help
// sentences name and describe the registered choices.
constexpr ChoiceListing kNames{"", "|", "", false};
// With the two registered engines this gives "the search engine: fast, or reference, the literal
// depth-first search; every engine writes the same bytes". An engine without a description adds
// its name alone.
constexpr ChoiceListing kEngineHelp{"the search engine: ", ", or ",
                                    "; every engine writes the same bytes", true};
constexpr ChoiceListing kFormatHelp{"output format: ", "; ",
                                    ". Tiles come in the pattern file's order", true};

// The row order is the order of the help text. A row's kind and the type of its member pointer
// must agree: kind decides how Refusal checks the text, while the pointer's type decides which
// ReadField overload converts it. Number rows state their range and choice rows their '|' list,
// with suffixes after it where the setting has them. The texts are literals or compile-time
// arrays, so the views in a row stay valid for the whole run.
const std::array kSettings = {
    Setting{"dbname", "dataset", 0, SettingKind::kText, &RunSettings::dbname,
            MineKeyword::kNo, "", "", "DATASET",
            "the dataset: a FIMI file (.dat), a basket file of words (.basket, .csv) or a native "
            "database file (.db, also a bare name in a configuration), each optionally "
            "gzip-compressed (.gz), or - for standard input; written as the database line"},
    Setting{"inputFormat", "input-format", 0, SettingKind::kChoice, &RunSettings::inputFormat,
            MineKeyword::kYes, "auto", "", "FORMAT",
            "the dataset's format: fimi (numbers), basket (words separated by blanks, tabs or "
            "commas) or native; auto: told by the extension (.dat, .basket or .csv, .db), "
            "fimi for - (standard input)",
            0, 0, "auto|fimi|basket|native"},
    Setting{"minarea", "min-area", 0, SettingKind::kNumber, &RunSettings::minArea,
            MineKeyword::kYes, "2", "", "N",
            "smallest area (support x length) of a written tile", 0, kNoLimit},
    Setting{"topk", "top-k", 0, SettingKind::kNumber, &RunSettings::topk,
            MineKeyword::kYes, "0", "", "K",
            "0: every tile, in search order; K: the K tiles of largest area and all tiles "
            "tying with the smallest of them, smallest area first",
            0, kNoLimit},
    Setting{"minTileLength", "min-length", 0, SettingKind::kNumber, &RunSettings::minTileLength,
            MineKeyword::kYes, "1", "", "N",
            "fewest items of a written tile", 0, kNoLimit},
    Setting{"maxTileLength", "max-length", 0, SettingKind::kNumber, &RunSettings::maxTileLength,
            MineKeyword::kYes, "-1", "", "N",
            "most items of a written tile; -1: no maximum", 0, kNoLimit},
    Setting{"closed", "closed", 0, SettingKind::kFlag, &RunSettings::closed, MineKeyword::kYes,
            "no", "", "",
            "write only closed tiles: those whose item set no item can join without lowering "
            "the support"},
    Setting{"tiling", "tiling", 0, SettingKind::kNumber, &RunSettings::tiling, MineKeyword::kYes,
            "0", "", "K",
            "0: every tile; K: a tiling of K greedy picks, each the tile covering the most "
            "cells (row, item) the picks before it left uncovered, in pick order",
            0, kNoLimit},
    Setting{"translate", "translate", 0, SettingKind::kFlag, &RunSettings::translate,
            MineKeyword::kYes, "no", "yes", "",
            "write the input file's item values, ascending, instead of the internal item "
            "codes (renumbered by descending support) in search order"},
    Setting{"output", "output", 'o', SettingKind::kText, &RunSettings::output,
            MineKeyword::kNo, "", "", "PATH",
            "the pattern file, - for standard output; empty: a name derived from the dataset and "
            "the settings"},
    Setting{"format", "format", 0, SettingKind::kChoice, &RunSettings::format,
            MineKeyword::kNo, "txt", "", "FORMAT",
            ChoiceText<kFormats, kFormatHelp>::kText, 0, 0, ChoiceText<kFormats, kNames>::kText},
    Setting{"outFileType", "out-file-type", 0, SettingKind::kChoice, &RunSettings::outFileType,
            MineKeyword::kNo, "txt", "", "TYPE",
            "pattern file variant: txt, with -nometa for tile lines only and -nolength "
            "without the length before each tile (txt-nometa-nolength: both); isc alone is "
            "refused as not implemented",
            0, 0, "txt|isc", "-nometa|-nolength"},
    Setting{"picture", "svg", 0, SettingKind::kText, &RunSettings::picture,
            MineKeyword::kNo, "", "", "PATH",
            "also write an SVG picture of the best tiles over the data to PATH; empty: none"},
    Setting{"pictureTiles", "picture-tiles", 0, SettingKind::kNumber, &RunSettings::pictureTiles,
            MineKeyword::kYes, "10", "", "N",
            "how many tiles the picture shows: the picks of a tiling, else the tiles of largest "
            "area (closed ones with closed, otherwise none a subset of another shown)",
            0, kNoLimit},
    Setting{"pictureScope", "picture-scope", 0, SettingKind::kChoice, &RunSettings::pictureScope,
            MineKeyword::kNo, "auto", "", "SCOPE",
            "all: the picture shows every row and item; tiles: only those its tiles touch; "
            "auto: tiles when they touch under a tenth of the items, else all",
            0, 0, "auto|all|tiles"},
    Setting{"engine", "engine", 0, SettingKind::kChoice, &RunSettings::engine,
            MineKeyword::kYes, "fast", "", "NAME",
            ChoiceText<kEngines, kEngineHelp>::kText, 0, 0, ChoiceText<kEngines, kNames>::kText},
    Setting{"threads", "threads", 0, SettingKind::kNumber, &RunSettings::threads,
            MineKeyword::kYes, "0", "", "N",
            "threads the search runs on: 0 for every processor it may run on, 1 for the calling "
            "thread alone; the output is the same for every count",
            0, kMaxThreads},
    // Read as a file name's extension, as collection files name their type.
    Setting{"iscStoreType", "isc-store-type", 0, SettingKind::kText, &RunSettings::iscStoreType,
            MineKeyword::kNo, "bisc", "", "TYPE",
            "collection file type when mining into memory: bisc, isc or fi"},
    Setting{"iscChunkType", "isc-chunk-type", 0, SettingKind::kText, &RunSettings::iscChunkType,
            MineKeyword::kNo, "", "", "TYPE",
            "chunk file type when mining into memory: bisc, isc or fi; empty: the store type"},
};

// Comparing the sizes first keeps the index within both texts. The casts to unsigned char are
// needed because tolower is undefined for negative char values other than EOF.
bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
  }
  return true;
}

// "auto|all|tiles" gives three values and an empty text gives none, which is how Refusal
// recognises a row without suffixes. A bar at the very end adds no empty value, but two bars in a
// row would.
std::vector<std::string> SplitAtBars(std::string_view text) {
  std::vector<std::string> values;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    values.emplace_back(rest.substr(0, bar));
    // Without a further bar, substr above has already taken the whole remainder, so an empty rest
    // ends the loop.
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  }
  return values;
}

// `value` without the suffixes it ends in, taken off from the end one by one.
std::string WithoutSuffixes(std::string value, const std::vector<std::string>& suffixes) {
  // Passes repeat until one cuts nothing, which is what lets suffixes come in any order. For
  // "txt-nometa-nolength" the first pass removes "-nolength", the second "-nometa", and the third
  // leaves "txt" alone. Suffixes must not be empty: an empty one would match on every pass and the
  // loop would not end.
  for (bool cut = true; cut;) {
    cut = false;
    for (const std::string& suffix : suffixes) {
      if (value.size() >= suffix.size() &&
          value.compare(value.size() - suffix.size(), suffix.size(), suffix) == 0) {
        value.resize(value.size() - suffix.size());
        cut = true;
      }
    }
  }
  return value;
}

std::string Listed(const std::vector<std::string>& values) {
  std::string list;
  for (const std::string& value : values) list += (list.empty() ? "" : ", ") + value;
  return list;
}

}  // namespace

std::string Setting::KeywordName() const {
  std::string name(option);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

std::vector<std::string> Setting::Choices() const { return SplitAtBars(choices); }

std::vector<std::string> Setting::Suffixes() const { return SplitAtBars(suffixes); }

// Only numbers and choices can be refused; text and flag settings fall through to the empty
// result. The reasons are fragments without a final stop, because Config::InvalidValue puts them
// into its own sentence.
std::string Setting::Refusal(const std::string& value) const {
  if (kind == SettingKind::kNumber) {
    const NumberRule rule = number_rules::kSetting32;
    const ParsedNumber number = ParseNumber(value, rule);
    if (!number.Ok()) return DescribeNumberFault(number.fault, rule);
    // Both bounds are inclusive. The range is tested only after a successful parse, so a text that
    // is no number gets the parser's reason instead.
    if (number.value < minValue || number.value > maxValue)
      return "out of range (" + std::to_string(minValue) + " to " + std::to_string(maxValue) +
             ")";
  } else if (kind == SettingKind::kChoice) {
    const std::vector<std::string> values = Choices();
    const std::vector<std::string> endings = Suffixes();
    const std::string base = WithoutSuffixes(value, endings);
    // The comparison is exact, so "Fast" is refused although keys match in any case. In a row
    // without suffixes the base is the value itself.
    if (std::find(values.begin(), values.end(), base) != values.end()) return "";
    if (endings.empty()) return "not one of " + Listed(values);
    // A value made of suffixes alone, such as "-nometa", leaves an empty base and is accepted, and
    // so is an empty value. This comes after the test for rows without suffixes, where an empty
    // value is refused.
    if (base.empty()) return "";
    return "not one of " + Listed(values) + ", optionally followed by " + Listed(endings);
  }
  return "";
}

std::span<const Setting> AllSettings() { return kSettings; }

// The result points into the table, so the caller does not own it and may keep it.
const Setting* FindSetting(std::string_view key) {
  for (const Setting& setting : kSettings) {
    if (SameKey(setting.key, key)) return &setting;
  }
  return nullptr;
}

// The key must be that of a table row, since the row is used without a null test.
std::string GetChoice(const Config& config, std::string_view key) {
  const Setting* setting = FindSetting(key);
  const std::string name(key);
  // The default takes the same path as a configured value, so a row whose default is not among its
  // own choices would throw here too.
  const std::string value = config.Get(name, std::string(setting->fileDefault));
  const std::string refusal = setting->Refusal(value);
  if (refusal.empty()) return value;
  throw Config::InvalidValue(name, value, refusal);
}
