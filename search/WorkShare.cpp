#include "search/WorkShare.h"

#include <algorithm>
#include <cmath>

#include "search/SearchControl.h"
#include "search/TaskSplitter.h"

namespace {

// A child with one more later sibling is guessed to weigh this much more: measured on chess
// and mushroom, where 2 and 4 fit best, the progress grows about evenly. Capped so that the
// powers stay finite on alphabets of many thousand items, whose first siblings then weigh
// the same.
constexpr long double kRatio = 3.0L;
constexpr uint32_t kMostSteps = 1000;

uint32_t Steps(uint32_t idx, uint32_t count) {
  return std::min(count - 1 - idx, kMostSteps);
}

}  // namespace

void WorkShare::Reset(uint32_t alphabetSize, SearchControl& searchControl) {
  control = &searchControl;
  weights.assign(alphabetSize + 2, 0);
  weights[0] = kWhole;
  task = nullptr;
}

uint64_t WorkShare::ChildWeight(uint64_t parent, uint32_t idx, uint32_t count) {
  // The sum of kRatio^Steps over all `count` children.
  const uint32_t capped = count > kMostSteps ? count - kMostSteps : 0;
  const uint32_t rising = count - capped;
  const long double top = std::pow(kRatio, static_cast<long double>(kMostSteps));
  const long double total = capped * top + (std::pow(kRatio, static_cast<long double>(rising)) - 1) /
                                               (kRatio - 1);
  const long double share = std::pow(kRatio, static_cast<long double>(Steps(idx, count))) / total;
  return static_cast<uint64_t>(static_cast<long double>(parent) * share);
}

void WorkShare::Leave(uint32_t depth, uint32_t children, bool owned) {
  if (!owned) return;
  const uint64_t weight = weights[depth + 1];
  uint64_t handedOn = 0;
  for (uint32_t j = 0; j < children; ++j) handedOn += ChildWeight(weight, j, children);
  Credit(handedOn >= weight ? 0 : weight - handedOn);
}

void WorkShare::Credit(uint64_t work) {
  if (task != nullptr) {
    task->AddWork(work);
  } else {
    control->workDone.fetch_add(work, std::memory_order_relaxed);
  }
}
