#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "search/WorkerMemory.h"

namespace {

// A process whose resident memory the test sets; the search begins at `base`, with `freeHeld`
// bytes freed and kept by the C library.
struct FakeProcess {
  FakeProcess(uint64_t base, uint64_t peakBefore, uint64_t freeHeld)
      : resident(base), peak(peakBefore), freeHeld(freeHeld) {}
  WorkerMemory Memory(std::chrono::nanoseconds remeasure = std::chrono::nanoseconds{0},
                      uint64_t leastRoom = 0) {
    return WorkerMemory([this] { ++measured; return resident; }, [this] { return peak; },
                        [this] { return freeHeld; }, remeasure, leastRoom);
  }
  uint64_t resident;
  uint64_t peak;
  uint64_t freeHeld;
  int measured = 0;
};

TEST(WorkerMemory, AWorkerJoinsWhileTwoMoreSharesStayWithinTwiceOneThread) {
  struct Case {
    const char* name;
    uint64_t base, peakBefore, freeHeld, now;
    uint32_t joined;
    bool admits;
    uint64_t leastRoom = 0;
  };
  // A share is (now - base) / joined; one thread holds max(peak before, base + share - free);
  // the line is that plus itself or the least room, whichever is more.
  const Case cases[] = {
      {"to the line", 100, 0, 0, 200, 3, true},                              // 266 <= 2 x 133
      {"past it", 100, 0, 0, 203, 3, false},                                 // 271 > 2 x 134
      {"one thread's walk reuses what is freed", 100, 0, 10, 190, 3, false},  // 250 > 2 x 120
      {"a higher peak before raises the line", 100, 300, 0, 400, 3, true},    // 600 <= 2 x 300
      {"nothing measured", 0, 0, 0, 0, 1, true},
      {"twice a small run", 100, 0, 0, 250, 3, false, 149},                 // 350 > 150 + 150
      {"the least room of a small run", 100, 0, 0, 250, 3, true, 200},      // 350 <= 150 + 200
      {"twice a run larger than the room", 100, 0, 0, 200, 3, true, 100},   // 266 <= 2 x 133
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProcess process(c.base, c.peakBefore, c.freeHeld);
    WorkerMemory memory = process.Memory(std::chrono::nanoseconds{0}, c.leastRoom);
    process.resident = c.now;
    EXPECT_EQ(memory.Admits(c.joined), c.admits);
  }
}

TEST(WorkerMemory, TheLargestShareSeenCountsForWorkersThatHaveNotGrownYet) {
  // One thread's walk fits in what is freed: one thread holds 100, the line is 200.
  FakeProcess process(100, 0, 40);
  WorkerMemory memory = process.Memory();
  process.resident = 130;  // the first worker: 30
  ASSERT_TRUE(memory.Admits(1));
  // Three workers hold 13 each on average, as the last two have only begun: 141 + 2 x 30 >
  // 200, where 141 + 2 x 13 would pass.
  process.resident = 141;
  EXPECT_FALSE(memory.Admits(3));
}

TEST(WorkerMemory, WorkersLeaveOneAtATimePastTheLineAndNoneJoinsAfter) {
  FakeProcess process(100, 0, 0);
  WorkerMemory memory = process.Memory();
  process.resident = 190;
  EXPECT_TRUE(memory.Keeps()) << "within twice one thread";
  process.resident = 210;
  EXPECT_FALSE(memory.Keeps());
  EXPECT_TRUE(memory.Keeps()) << "one leaves at a time, until it has freed what it held";
  memory.Left();
  EXPECT_FALSE(memory.Keeps()) << "still past the line once the first has left";
  memory.Left();
  process.resident = 120;
  EXPECT_TRUE(memory.Keeps());
  EXPECT_FALSE(memory.Admits(1)) << "a run that sent a worker away takes no new ones";
}

TEST(WorkerMemory, BetweenTasksTheMemoryIsMeasuredOnlyOnceAWhile) {
  FakeProcess process(100, 0, 0);
  WorkerMemory memory = process.Memory(std::chrono::hours(1));
  const int atStart = process.measured;
  process.resident = 300;
  EXPECT_FALSE(memory.Keeps());
  memory.Left();
  EXPECT_FALSE(memory.Keeps()) << "what a leaving worker freed is measured at once";
  memory.Left();
  process.resident = 150;
  EXPECT_TRUE(memory.Keeps());
  process.resident = 300;
  EXPECT_TRUE(memory.Keeps()) << "not measured again within the while";
  EXPECT_EQ(process.measured - atStart, 3);
}

}  // namespace
