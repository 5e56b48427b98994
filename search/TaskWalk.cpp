#include "search/TaskWalk.h"

#include <algorithm>

void TaskWalk::Reset(uint32_t maxDepth) {
  walkedIdx.assign(maxDepth + 1, 0);
  walkEnd.assign(maxDepth + 1, 0);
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
  walkEnd[0] = task.route.size() == 1 ? task.end : task.route[0] + 1;
}

uint32_t TaskWalk::Begin(uint32_t depth, std::span<const uint32_t> route, uint32_t count) {
  // A route walks one candidate per level, and at its last level the task's range.
  const uint32_t first = route.empty() ? 0 : route[0];
  uint32_t end = count;
  if (route.size() > 1) end = first + 1;
  if (route.size() == 1) end = taskEnd;
  walkEnd[depth] = std::min(end, count);
  return first;
}

bool TaskWalk::Visit(uint32_t depth, uint32_t idx, std::span<const uint32_t> route) {
  walkedIdx[depth] = idx;
  if (splitter == nullptr) return true;
  const TaskSplitter::Request request = splitter->Requested();
  if (request != TaskSplitter::Request::kStop) {
    // On the route, the task walks one candidate, and nothing splits off there.
    if (route.size() > 1) return true;
    // A part starting at a first child would record its parent's tile again: a yield waits
    // for a later candidate, which comes within one descent.
    if (request != TaskSplitter::Request::kYield || idx == 0) {
      if (request == TaskSplitter::Request::kSplit) SplitOff(depth, idx + 1);
      return true;
    }
    // Refused only once the task has been given up, which ends it as well.
    SplitOff(depth, idx);
  }
  // Every level's walk ends here.
  std::fill(walkEnd.begin(), walkEnd.end(), 0);
  return false;
}

bool TaskWalk::OwnsTile(std::span<const uint32_t> below) {
  return std::all_of(below.begin(), below.end(), [](uint32_t i) { return i == 0; });
}

bool TaskWalk::SplitOff(uint32_t depth, uint32_t from) {
  // The task's last route level walks a range; the levels below it walk everything.
  const uint32_t walkLevel = static_cast<uint32_t>(taskRoute.size()) - 1;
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
