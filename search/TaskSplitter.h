#pragma once
#include <cstdint>
#include <vector>

// Lets a running task hand the rest of its work to workers that wait for some, as new tasks
// that come right after it in the output order, and tells it when it has been given up.
class TaskSplitter {
 public:
  virtual ~TaskSplitter() = default;
  virtual bool WantsTasks() const = 0;
  // Adds `count` tasks after the running one, their numbers in `numbers` in output order;
  // false once the task has been given up.
  virtual bool SplitOff(uint32_t count, std::vector<uint32_t>& numbers) = 0;
  // Whether the task has been given up (it runs again later) or the run halted: its later
  // tiles are not wanted, and it should end.
  virtual bool MustStop() const = 0;
  // Whether the task should split off the rest of its walk, all of it, and end: its tiles
  // would leave last, and nearer work waits.
  virtual bool MustYield() const = 0;
};
