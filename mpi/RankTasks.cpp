#include "mpi/RankTasks.h"

#include <algorithm>

#include "search/FastEngine.h"

namespace {

// The first top-level candidates are the most frequent items, whose subtrees hold most of a
// dense search: their children are cut into ranges of tasks of their own, so that many ranks
// share them. Each part builds its candidate's children again, which only a small alphabet
// (dense data) makes cheap; tasks are dealt out whole, so the cut is made up front.
constexpr uint32_t kCandidatesCut = 16;
constexpr uint32_t kPartsPerCandidate = 32;
constexpr uint32_t kLargestCutAlphabet = 512;

std::vector<SubtreeTask> CutLargeCandidates(const std::vector<SubtreeTask>& topLevel) {
  const uint32_t n = static_cast<uint32_t>(topLevel.size());
  if (n > kLargestCutAlphabet) return topLevel;
  std::vector<SubtreeTask> tasks;
  for (const SubtreeTask& task : topLevel) {
    const uint32_t i = task.route[0];
    // Candidate i has at most n - i - 1 children; the last part walks whatever follows.
    const uint32_t children = n - i - 1;
    const uint32_t parts = i < kCandidatesCut ? std::min(children, kPartsPerCandidate) : 1;
    if (parts < 2) {
      tasks.push_back(task);
      continue;
    }
    const uint32_t step = (children + parts - 1) / parts;
    for (uint32_t first = 0; first < children; first += step) {
      const bool last = first + step >= children;
      tasks.push_back({{i, first}, last ? UINT32_MAX : first + step, last});
    }
  }
  return tasks;
}

}  // namespace

RankTasks::RankTasks(const Database& database, const SearchSettings& settings,
                     uint32_t numWorkers, SearchControl& control)
    : planner(FastEngine::Begin(database, settings, noTiles, control)) {
  for (uint32_t w = 0; w < numWorkers; ++w) {
    workers.push_back(planner->NewWorker());
    workers.back()->Attach(*planner);
  }
  tasks = CutLargeCandidates(planner->PlanTasks());
}

RankTasks::~RankTasks() = default;

void RankTasks::Run(uint32_t task, uint32_t worker, TileSink& out) {
  workers[worker]->RunTask(tasks[task], out, nullptr, nullptr);
}
