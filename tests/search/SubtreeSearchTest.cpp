#include "search/SubtreeSearch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using std::chrono::milliseconds;

class NoTiles : public TileSink {
 public:
  void Take(const FoundTile&) override {}
};

// A search whose attach and tasks take set times, counting its attaches.
class TimedSearch : public SubtreeSearch {
 public:
  TimedSearch(int& attaches, milliseconds attachTime, milliseconds taskTime, uint32_t tasks)
      : attaches(attaches), attachTime(attachTime), taskTime(taskTime), tasks(tasks) {}
  std::unique_ptr<SubtreeSearch> NewWorker() const override {
    return std::make_unique<TimedSearch>(attaches, attachTime, taskTime, tasks);
  }
  void Attach(const SubtreeSearch&) override {
    ++attaches;
    std::this_thread::sleep_for(attachTime);
  }
  std::vector<SubtreeTask> PlanTasks() override {
    std::vector<SubtreeTask> planned;
    for (uint32_t i = 0; i < tasks; ++i) planned.push_back({{i}, i + 1, true});
    return planned;
  }
  void RunTask(const SubtreeTask&, TileSink&, TaskSplitter*, SubtreeTaskList*) override {
    std::this_thread::sleep_for(taskTime);
  }

 private:
  int& attaches;
  milliseconds attachTime, taskTime;
  uint32_t tasks;
};

// One worker runs the tasks one after another; a task that lasts far longer than attaching
// gives its worker's room back, so the next task attaches afresh, and a cheap task does not.
TEST(SubtreeSearch, AWorkerIsAttachedAfreshOnlyAfterATaskThatOutlastsManyAttaches) {
  struct Case {
    const char* name;
    milliseconds attachTime, taskTime;
    int attaches;
  };
  // The first attach is timed, and a task must outlast sixteen of it: a long task leaves room
  // for that attach to be held up by the machine's other work (a loaded CI core, a sanitizer).
  const Case cases[] = {
      {"long tasks", milliseconds(0), milliseconds(400), 3},
      {"costly attach", milliseconds(50), milliseconds(0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int attaches = 0;
    TimedSearch planner(attaches, c.attachTime, c.taskTime, 3);
    NoTiles sink;
    SearchControl control;
    EXPECT_TRUE(RunSubtreeTasks(planner, SearchSettings(), 1, sink, control));
    EXPECT_EQ(attaches, c.attaches);
  }
}

}  // namespace
