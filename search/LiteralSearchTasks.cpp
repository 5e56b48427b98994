/*
 * Splits the search by top-level candidate. The planner prunes its top level once, and workers
 * point at that level instead of copying it, so it must stay in place and unchanged while they
 * run. Each task enters the ordinary walk at MineCandidate.
 */
#include "search/LiteralSearch.h"

std::vector<SubtreeTask> LiteralSearch::PlanTasks() {
  // One task per top-level candidate; large ones are split while they run, where workers
  // wait for work.
  std::vector<SubtreeTask> tasks;
  if (!PrepareLevel(settings.minArea, 0)) return tasks;
  for (uint32_t i = 0; i < levels[0].count; ++i) tasks.push_back({{i}, i + 1, true});
  return tasks;
}

void LiteralSearch::Attach(const SubtreeSearch& planner) {
  const auto& literal = static_cast<const LiteralSearch&>(planner);
  settings = literal.settings;
  recorder.StartWorker(literal.recorder);
  sharedTop = &literal.levels[0];
  codes = literal.codes;
  rowCounts.assign(literal.rowCounts.size(), 0);
  levels.clear();
  // sharedTop serves depth 0, so the children of a task's candidate go into levels[1].
  levels.resize(2);
  Loaded(*sharedTop);
  PrepareScratch(static_cast<uint32_t>(codes.size()));
}

void LiteralSearch::RunTask(const SubtreeTask& task, TileSink& out, TaskSplitter* splitter,
                            SubtreeTaskList* list) {
  recorder.SetSink(out);
  walk.StartTask(task, splitter, list);
  const uint64_t threshold = EffectiveThreshold(settings.minArea);
  uint64_t deeperThreshold = threshold;
  const std::span<const uint32_t> route = task.route;
  // route[0] picks the top-level candidate; the rest steers the walk below it.
  MineCandidate(*sharedTop, route[0], 0, threshold, deeperThreshold, route.subspan(1));
  if (task.endsCandidate) Control().topLevelDone.fetch_add(1, std::memory_order_relaxed);
}
