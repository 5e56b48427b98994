#include "search/WorkShare.h"

#include <algorithm>
#include <array>

#include "search/SearchControl.h"
#include "search/TaskSplitter.h"

namespace {

// A child with one more later sibling is guessed to weigh this much more: measured on chess
// and mushroom, where 2 and 4 fit best, the progress grows about evenly. Capped so that the
// weights stay finite on alphabets of many thousand items, whose first siblings then weigh
// the same.
constexpr double kRatio = 3.0;
constexpr uint32_t kMostSteps = WorkShare::kMostSteps;

// kRatio^-d for every gap d up to the cap: every node asks for its children's weights, so
// they are looked up, not raised to a power each time. Powers too small to give any weight
// one unit are 0, so that no slow tiny doubles reach the arithmetic.
const std::array<double, kMostSteps + 1>& InversePowers() {
  static const std::array<double, kMostSteps + 1> powers = [] {
    std::array<double, kMostSteps + 1> table{};
    table[0] = 1.0;
    for (uint32_t d = 1; d <= kMostSteps; ++d) {
      table[d] = table[d - 1] / kRatio;
      if (table[d] * static_cast<double>(WorkShare::kWhole) < 1e-3) table[d] = 0;
    }
    return table;
  }();
  return powers;
}

// Doubles round either way; taking this much less keeps the children's weights within
// their parent's.
constexpr double kRoundingMargin = 1.0 - 1.0 / (uint64_t{1} << 30);

}  // namespace

void WorkShare::Reset(uint32_t maxDepth, SearchControl& searchControl) {
  control = &searchControl;
  estimating = searchControl.estimatesWork;
  weights.assign(maxDepth + 2, 0);
  weights[0] = kWhole;
  splits.assign(maxDepth + 2, Split{});
  task = nullptr;
  pending = 0;
  pendingCredits = 0;
}

WorkShare::Split WorkShare::Split::Of(uint64_t parent, uint32_t count) {
  // Weights relative to the heaviest child's, kRatio^(steps - most): the children at the cap
  // weigh 1 each, those below it a geometric series.
  const uint32_t most = std::min(count - 1, kMostSteps);
  const double total = (count - most) + (1.0 - InversePowers()[most]) / (kRatio - 1.0);
  return {parent, count, most, static_cast<double>(parent) / total * kRoundingMargin,
          InversePowers().data()};
}

void WorkShare::Flush() {
  if (pendingCredits == 0) return;
  if (task != nullptr) {
    task->AddWork(pending);
  } else {
    control->workDone.fetch_add(pending, std::memory_order_relaxed);
  }
  pending = 0;
  pendingCredits = 0;
}
