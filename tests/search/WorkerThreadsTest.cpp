#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "search/OrderedTaskRunner.h"
#include "search/WorkerCount.h"
#include "search/WorkerThreads.h"

namespace {

// A pool whose `failAt`-th thread start (counted from 1) fails as std::thread does when the
// system has no thread left; starts after it succeed again.
WorkerThreads::ThreadStarter FailingStart(uint32_t failAt) {
  auto starts = std::make_shared<std::atomic<uint32_t>>(0);
  return [starts, failAt](std::function<void()> body) {
    if (++*starts == failAt)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
}

TEST(WorkerThreads, AFailedStartLeavesTheCrewItsRunningJobs) {
  struct Case {
    const char* name;
    uint32_t failAt;
    uint32_t expectedSize;
  };
  const Case cases[] = {{"third start fails", 3, 2}, {"last start fails", 4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerThreads pool(FailingStart(c.failAt));
    std::mutex mutex;
    std::vector<uint32_t> ran;
    {
      auto crew = pool.Start(4, [&](uint32_t w) {
        std::lock_guard lock(mutex);
        ran.push_back(w);
      });
      EXPECT_EQ(crew->Size(), c.expectedSize);
    }
    std::sort(ran.begin(), ran.end());
    std::vector<uint32_t> expected(c.expectedSize);
    for (uint32_t w = 0; w < c.expectedSize; ++w) expected[w] = w;
    EXPECT_EQ(ran, expected) << "the crew waited for exactly its running jobs";
  }
}

TEST(WorkerThreads, NoThreadAtAllIsAnError) {
  WorkerThreads pool(FailingStart(1));
  EXPECT_THROW(pool.Start(3, [](uint32_t) {}), std::system_error);
  // The pool stays usable once threads can be started again.
  std::atomic<uint32_t> jobs{0};
  pool.Start(2, [&](uint32_t) { ++jobs; }).reset();
  EXPECT_EQ(jobs, 2u);
}

TEST(WorkerThreads, ARunWhoseThreadsPartlyFailToStartHandsOverEveryTile) {
  // The started workers wait for the caller to take their tiles; a start that waited for
  // them before the hand-over began would never return.
  WorkerThreads pool(FailingStart(2));
  OrderedTaskRunner runner({4, 1 << 10, 1 << 8}, pool);
  std::vector<std::pair<uint32_t, uint32_t>> taken;
  struct PairSink : TileSink {
    explicit PairSink(std::vector<std::pair<uint32_t, uint32_t>>& into) : into(into) {}
    void Take(const FoundTile& tile) override { into.emplace_back(tile.items[0], tile.items[1]); }
    std::vector<std::pair<uint32_t, uint32_t>>& into;
  } sink(taken);
  SearchControl control;
  constexpr uint32_t numTasks = 30, tilesPerTask = 500;
  auto task = [](uint32_t t, uint32_t, TileSink& out, TaskSplitter&) {
    for (uint32_t k = 0; k < tilesPerTask; ++k) {
      const uint32_t items[2] = {t, k};
      FoundTile tile;
      tile.items = items;
      out.Take(tile);
    }
  };
  ASSERT_TRUE(runner.Run(numTasks, task, sink, control));
  ASSERT_EQ(taken.size(), numTasks * tilesPerTask);
  for (size_t i = 0; i < taken.size(); ++i)
    ASSERT_EQ(taken[i], std::make_pair(uint32_t(i / tilesPerTask), uint32_t(i % tilesPerTask)));
}

TEST(WorkerCount, AllThreadsMeansTheProcessorsTheCallerMayRunOn) {
  EXPECT_EQ(WorkerCount(3), 3u);
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(WorkerCount(0), static_cast<uint32_t>(CPU_COUNT(&saved)));
  // As under `taskset -c N`: one processor, one worker, not one per hardware thread.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<unsigned>(std::max(0, sched_getcpu())), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const uint32_t pinned = WorkerCount(0);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(pinned, 1u);
}

}  // namespace
