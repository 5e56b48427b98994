/*
 * Suggests the known name closest to a mistyped one, by filling an edit-distance table for each
 * candidate and keeping the smallest distance within a limit.
 */
#include "support/NearestName.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr size_t kMostEdits = 3;

char Folded(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }

// Edits between a and b, neighbours swapped counting as one (optimal string alignment).
size_t EditDistance(std::string_view a, std::string_view b) {
  const size_t width = b.size() + 1;
  // Entry i * width + j holds the edits between the first i letters of a and the first j of b, so
  // the answer ends up in the last entry.
  std::vector<size_t> d((a.size() + 1) * width);
  for (size_t i = 0; i <= a.size(); ++i) d[i * width] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t differs = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
      size_t best = std::min({d[(i - 1) * width + j] + 1, d[i * width + j - 1] + 1,
                              d[(i - 1) * width + j - 1] + differs});
      if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
          Folded(a[i - 2]) == Folded(b[j - 1]))
        best = std::min(best, d[(i - 2) * width + j - 2] + 1);
      d[i * width + j] = best;
    }
  }
  return d[a.size() * width + b.size()];
}

}  // namespace

std::string NearestName(std::string_view typed, std::span<const std::string> known) {
  // Five letters allow 1 edit, seven allow 2, nine or more allow 3.
  const size_t allowed = std::min(kMostEdits, std::max<size_t>(1, typed.size() / 3));
  const std::string* nearest = nullptr;
  // Starting one above the limit lets a single strict comparison both reject distant names and
  // keep the earlier of equals.
  size_t nearestEdits = allowed + 1;
  for (const std::string& name : known) {
    const size_t edits = EditDistance(typed, name);
    if (edits < nearestEdits) {
      nearest = &name;
      nearestEdits = edits;
    }
  }
  return nearest == nullptr ? std::string() : *nearest;
}
