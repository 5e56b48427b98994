#pragma once
#include <cstdint>
#include <vector>

struct SearchControl;
class TaskSplitter;

// How much of a search is done, as a share of its estimated work, for a progress display
// that grows evenly where the first subtrees hold most of the work (dense data). The whole
// search weighs kWhole. A node hands its weight on to its children, more to a child with more
// later siblings, which its subtree may be extended by; a node the walk does not go below
// credits its weight once it is done. The walk that records a node's tile credits the node, so across the tasks of a parallel
// search every node counts once; a task's credits go with its tiles (TaskSplitter::AddWork)
// and count when they are handed over, as far as the output has come.
class WorkShare {
 public:
  static constexpr uint64_t kWhole = uint64_t{1} << 60;

  void Reset(uint32_t alphabetSize, SearchControl& control);
  // Candidate idx of the `count` at `depth` is next.
  void Enter(uint32_t depth, uint32_t idx, uint32_t count) {
    weights[depth + 1] = ChildWeight(weights[depth], idx, count);
  }
  // The candidate entered at `depth` is done; `children` of them were walked below it.
  void Leave(uint32_t depth, uint32_t children, bool owned);
  // Until EndTask, credits go to the running task's splitter.
  void StartTask(TaskSplitter* splitter) { task = splitter; }
  void EndTask() { task = nullptr; }

  // The weight of child idx of `count` under a node of weight `parent`.
  static uint64_t ChildWeight(uint64_t parent, uint32_t idx, uint32_t count);

 private:
  void Credit(uint64_t work);

  std::vector<uint64_t> weights;  // per depth, of the node on the current path
  SearchControl* control = nullptr;
  TaskSplitter* task = nullptr;
};
