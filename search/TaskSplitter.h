#pragma once
#include <cstdint>

// Lets a running task hand the rest of its work to workers that wait for some, as new tasks
// that come right after it in the output order.
class TaskSplitter {
 public:
  virtual ~TaskSplitter() = default;
  virtual bool WantsTasks() const = 0;
  // Adds `count` tasks after the running one; returns the number of the first, the others
  // follow it.
  virtual uint32_t SplitOff(uint32_t count) = 0;
};
