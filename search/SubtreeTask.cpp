#include "search/SubtreeTask.h"

#include <string>

SubtreeTask SubtreeTaskList::Get(uint32_t number) const {
  std::lock_guard lock(mutex);
  return tasks[number];
}

void SubtreeTaskList::SplitOff(TaskSplitter& splitter, const std::vector<SubtreeTask>& rest) {
  // Held while numbering, so that no worker claims a number before its task is listed.
  std::lock_guard lock(mutex);
  const uint32_t first = splitter.SplitOff(static_cast<uint32_t>(rest.size()));
  if (first != tasks.size())
    throw std::string("SubtreeTaskList::SplitOff - Task numbers out of step.");
  tasks.insert(tasks.end(), rest.begin(), rest.end());
}
