#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

struct SearchControl;
class TaskSplitter;

// How much of a search is done, as a share of its estimated work, for a progress display
// that grows evenly where the first subtrees hold most of the work (dense data). The whole
// search weighs kWhole. A node hands its weight on to its children, more to a child with more
// later siblings, which its subtree may be extended by; a node the walk does not go below
// credits its weight once it is done. The walk that records a node's tile credits the node,
// so across the tasks of a parallel search every node counts once; a task's credits go with
// its tiles (TaskSplitter::AddWork) and count when they are handed over, as far as the output
// has come.
class WorkShare {
 public:
  static constexpr uint64_t kWhole = uint64_t{1} << 60;
  // Children further than this from the last weigh the same.
  static constexpr uint32_t kMostSteps = 1000;

  void Reset(uint32_t maxDepth, SearchControl& control);
  // Candidate idx of the `count` at `depth` is next.
  void Enter(uint32_t depth, uint32_t idx, uint32_t count) {
    if (!estimating) return;
    Split& split = splits[depth];
    // Siblings share their parent's split: it is worked out once for them.
    if (split.count != count || split.parent != weights[depth])
      split = Split::Of(weights[depth], count);
    weights[depth + 1] = split.Weight(idx);
  }
  // The candidate entered at `depth` is done; `children` of them were walked below it.
  void Leave(uint32_t depth, uint32_t children, bool owned) {
    if (!estimating) return;
    // The children's shares add up to the whole weight, so a node with children keeps only
    // what rounding leaves; that is not worth a pass over them at every node.
    if (owned && children == 0) Credit(weights[depth + 1]);
    // A top-level candidate done shows at once.
    if (depth == 0) Flush();
  }
  // Until EndTask, credits go to the running task's splitter.
  void StartTask(TaskSplitter* splitter) { task = splitter; }
  void EndTask() {
    Flush();
    task = nullptr;
  }

  // The weight of child idx of `count` under a node of weight `parent`.
  static uint64_t ChildWeight(uint64_t parent, uint32_t idx, uint32_t count) {
    return Split::Of(parent, count).Weight(idx);
  }

 private:
  // How a node's weight is split among its children; asked at every node, so it is inline.
  struct Split {
    uint64_t parent = 0;
    uint32_t count = 0;
    uint32_t most = 0;     // the children's steps from the last, capped
    double unit = 0;  // the weight of a child at the cap
    const double* inversePowers = nullptr;  // kRatio^-d for every gap d up to the cap
    static Split Of(uint64_t parent, uint32_t count);
    uint64_t Weight(uint32_t idx) const {
      // Weights stay below 2^63: the signed conversion is one instruction.
      const uint32_t steps = std::min(count - 1 - idx, kMostSteps);
      return static_cast<uint64_t>(static_cast<int64_t>(unit * inversePowers[most - steps]));
    }
  };

  // Credits are handed on in batches: an atomic add at every leaf cost 2% of a dense search.
  void Credit(uint64_t work) {
    pending += work;
    if (++pendingCredits == kCreditsPerBatch) Flush();
  }
  void Flush();

  static constexpr uint32_t kCreditsPerBatch = 256;
  uint64_t pending = 0;
  uint32_t pendingCredits = 0;

  std::vector<uint64_t> weights;  // per depth, of the node on the current path
  std::vector<Split> splits;      // per depth, of that node's weight
  SearchControl* control = nullptr;
  TaskSplitter* task = nullptr;
  bool estimating = true;  // SearchControl::estimatesWork
};
