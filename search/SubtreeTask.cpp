#include "search/SubtreeTask.h"


SubtreeTask SubtreeTaskList::Get(uint32_t number) const {
  std::lock_guard lock(mutex);
  return tasks[number];
}

bool SubtreeTaskList::SplitOff(TaskSplitter& splitter, const std::vector<SubtreeTask>& rest) {
  // Held while numbering, so that no worker claims a number before its task is listed.
  std::lock_guard lock(mutex);
  std::vector<uint32_t> numbers;
  if (!splitter.SplitOff(static_cast<uint32_t>(rest.size()), numbers)) return false;
  for (size_t k = 0; k < rest.size(); ++k) {
    if (numbers[k] >= tasks.size()) tasks.resize(numbers[k] + 1);
    tasks[numbers[k]] = rest[k];
  }
  return true;
}
