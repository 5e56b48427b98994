#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Per item value: the rows holding it and its support (the sum of their bin sizes), an item a
// row lists twice counted once. Kept row by row: by the reader while a row is at hand, or over
// rows already read. Values index the tables directly; they grow to the largest value seen,
// up to a limit beyond which the tally gives up.
class ValueTally {
 public:
  ValueTally() = default;
  // Tables for values below `size`, growing up to `limit` values; `binned` rows have bin sizes.
  ValueTally(size_t size, size_t limit, bool binned);

  // Counts the items [first, last) of row `row`.
  void AddRow(const uint32_t* first, const uint32_t* last, uint32_t row, uint32_t binSize) {
    if (!kept) return;
    Tables t = Held();
    if (CountedAscending(t, first, last, binSize)) return;
    bool repeats = false;
    for (const uint32_t* p = first; p != last; ++p) {
      const uint32_t value = *p;
      if (value >= t.size) [[unlikely]] {
        if (!Grow(value)) return;
        t = Held();
      }
      if (t.lastRow[value] == row) {
        repeats = true;
        continue;
      }
      t.lastRow[value] = row;
      ++t.rows[value];
      if (t.supports != nullptr) t.supports[value] += binSize;
    }
    repeated = repeated || repeats;
  }

  // False once a value was beyond the limit: then nothing is counted.
  bool Kept() const { return kept; }
  // Every value counted is below Size().
  size_t Size() const { return rows.size(); }
  // Whether a row listed an item twice.
  bool Repeated() const { return repeated; }
  uint32_t RowsOf(size_t value) const { return rows[value]; }
  uint32_t SupportOf(size_t value) const { return binned ? supports[value] : rows[value]; }

 private:
  // The tables as plain pointers, so that the loop above keeps them in registers.
  struct Tables {
    uint32_t* lastRow;
    uint32_t* rows;
    uint32_t* supports;  // null without bin sizes
    size_t size;
  };
  Tables Held() {
    return {lastRow.data(), rows.data(), binned ? supports.data() : nullptr, lastRow.size()};
  }
  bool Grow(uint32_t value);
  // Counts a row whose items ascend within the tables, as most files list them: none repeats,
  // so the rows seen per value need no look. Any other row is taken off again, as far as it
  // was counted: false.
  static bool CountedAscending(const Tables& t, const uint32_t* first, const uint32_t* last,
                               uint32_t binSize) {
    int64_t previous = -1;
    const uint32_t* p = first;
    for (; p != last && *p < t.size && int64_t{*p} > previous; ++p) {
      previous = *p;
      ++t.rows[*p];
    }
    if (p == last) {
      if (t.supports != nullptr)
        for (p = first; p != last; ++p) t.supports[*p] += binSize;
      return true;
    }
    for (const uint32_t* q = first; q != p; ++q) --t.rows[*q];
    return false;
  }

  std::vector<uint32_t> lastRow;
  std::vector<uint32_t> rows;
  std::vector<uint32_t> supports;  // empty without bin sizes: the row counts are the supports
  size_t limit = 0;
  bool binned = false;
  bool kept = false;
  bool repeated = false;
};
