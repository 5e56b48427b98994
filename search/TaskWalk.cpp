#include "search/TaskWalk.h"

#include <algorithm>

void TaskWalk::Reset(uint32_t maxDepth) {
  walkedIdx.assign(maxDepth + 1, 0);
  walkEnd.assign(maxDepth + 1, 0);
  walkFirst.assign(maxDepth + 1, 0);
  levelBegan.assign(maxDepth + 1, 0);
  buildBegan.assign(maxDepth + 1, 0);
  buildTime.assign(maxDepth + 1, 0);
  taskRoute.clear();
  splitter = nullptr;
  list = nullptr;
}

void TaskWalk::StartTask(const SubtreeTask& task, TaskSplitter* taskSplitter,
                         SubtreeTaskList* taskList) {
  taskRoute = task.route;
  taskEnd = task.end;
  routeSearched = task.routeSearched;
  splitter = taskSplitter;
  list = taskList;
  walkedIdx[0] = task.route[0];
  walkFirst[0] = task.route[0];
  walkEnd[0] = task.route.size() == 1 ? task.end : task.route[0] + 1;
  // The search visits the top-level candidate itself; the shared top level costs nothing.
  if (splitter != nullptr) levelBegan[0] = Now();
}

uint32_t TaskWalk::Begin(uint32_t depth, std::span<const uint32_t> route, uint32_t count) {
  // A route walks one candidate per level, and at its last level the task's range.
  const uint32_t first = route.empty() ? 0 : route[0];
  uint32_t end = count;
  if (route.size() > 1) end = first + 1;
  if (route.size() == 1) end = taskEnd;
  walkEnd[depth] = std::min(end, count);
  walkFirst[depth] = first;
  if (splitter != nullptr && depth > 0) {
    levelBegan[depth] = Now();
    buildTime[depth] = levelBegan[depth] - buildBegan[depth - 1];
  }
  return first;
}

bool TaskWalk::Visit(uint32_t depth, uint32_t idx, std::span<const uint32_t> route) {
  walkedIdx[depth] = idx;
  if (splitter == nullptr) return true;
  switch (splitter->Requested()) {
    case TaskSplitter::Request::kNone:
      return true;
    case TaskSplitter::Request::kSplit: {
      // On the route, the task walks one candidate, and nothing splits off there.
      uint32_t level = 0, from = 0;
      if (route.size() <= 1 && ChooseSplit(depth, level, from)) SplitOff(level, from);
      return true;
    }
    case TaskSplitter::Request::kStop:
      break;
  }
  // Every level's walk ends here.
  std::fill(walkEnd.begin(), walkEnd.end(), 0);
  return false;
}

bool TaskWalk::ChooseSplit(uint32_t depth, uint32_t& level, uint32_t& from) const {
  const Ticks now = Now();
  Ticks rebuild = 0;
  for (uint32_t d = 1; d <= WalkLevel(); ++d) rebuild += buildTime[d];
  // The shallowest levels hold the largest subtrees and need the least rebuilding.
  for (uint32_t d = WalkLevel(); d <= depth; ++d) {
    if (d > WalkLevel()) rebuild += buildTime[d];
    const uint32_t first = walkedIdx[d] + 1;
    if (first >= walkEnd[d]) continue;
    // The later half stays with the part (the earlier candidates have more rows): both
    // halves can split again, so that waiting workers get work in a few steps, not one by one.
    const uint32_t cut = first + (walkEnd[d] - first) / 2;
    const uint32_t started = walkedIdx[d] - walkFirst[d] + 1;
    const Ticks perCandidate = (now - levelBegan[d]) / started;
    if (perCandidate * (walkEnd[d] - cut) < rebuild) continue;
    level = d;
    from = cut;
    return true;
  }
  return false;
}

bool TaskWalk::OwnsTile(std::span<const uint32_t> below) {
  return std::all_of(below.begin(), below.end(), [](uint32_t i) { return i == 0; });
}

bool TaskWalk::SplitOff(uint32_t depth, uint32_t from) {
  // The task's last route level walks a range; the levels below it walk everything.
  const uint32_t walkLevel = WalkLevel();
  std::vector<SubtreeTask> rest;
  // In search order: the candidates here from `from` on first, then the later siblings of
  // each level above.
  for (uint32_t d = depth + 1; d-- > walkLevel;) {
    const uint32_t first = d == depth ? from : walkedIdx[d] + 1;
    if (first >= walkEnd[d]) continue;
    SubtreeTask& part = rest.emplace_back();
    part.route.assign(taskRoute.begin(), taskRoute.begin() + walkLevel);
    part.route.insert(part.route.end(), walkedIdx.begin() + walkLevel, walkedIdx.begin() + d);
    part.route.push_back(first);
    part.end = walkEnd[d];
    part.endsCandidate = false;
    part.routeSearched = true;
  }
  if (rest.empty()) return true;
  if (!list->SplitOff(*splitter, rest)) return false;
  for (uint32_t d = walkLevel; d <= depth; ++d)
    walkEnd[d] = std::min(walkEnd[d], d == depth ? from : walkedIdx[d] + 1);
  return true;
}
