#pragma once
#include <cstdint>
#include <vector>

// Lets a running task hand the rest of its work to workers that wait for some, as new tasks
// that come right after it in the output order, and tells it when the run has halted.
class TaskSplitter {
 public:
  // What the running task is asked to do, asked at every node it walks.
  enum class Request {
    kNone,
    // Workers wait: split off part of the rest of the walk after this node.
    kSplit,
    // The run halted: its later tiles are not wanted.
    kStop,
  };

  virtual ~TaskSplitter() = default;
  virtual Request Requested() const = 0;
  // Adds `count` tasks after the running one, their numbers in `numbers` in output order;
  // false once the run has halted.
  virtual bool SplitOff(uint32_t count, std::vector<uint32_t>& numbers) = 0;
  // Estimated work the task has done (WorkShare), counted with the tiles taken before it
  // when they are handed over.
  virtual void AddWork(uint64_t) {}
};
