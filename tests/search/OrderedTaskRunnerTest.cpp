#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <atomic>
#include <bit>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "search/OrderedTaskRunner.h"
#include "search/TileBatch.h"
#include "search/TileTextSink.h"

namespace {

using Limits = OrderedTaskRunner::Limits;
using testcommon::ThrownText;

// A synthetic tile: which task made it and its place in that task; rows when asked for.
struct Mark {
  uint32_t task;
  uint32_t index;
  bool operator==(const Mark&) const = default;
};

void PrintTo(const Mark& m, std::ostream* os) { *os << m.task << '.' << m.index; }

// Keeps the marks it is handed, notes any call from another thread than the one that made
// it, and asks for a stop (or throws) after a given number of tiles.
class MarkSink : public TileSink {
 public:
  explicit MarkSink(bool wantsRows = false) : wantsRows(wantsRows) {}

  void Take(const FoundTile& tile) override {
    if (std::this_thread::get_id() != owner) ++foreignCalls;
    marks.push_back({tile.items[0], tile.items[1]});
    if (wantsRows && (tile.rows.size() != 1 || tile.rows[0] != tile.items[0] + tile.items[1]))
      ++badRows;
    taken = marks.size();
    if (stopAfter != 0 && marks.size() == stopAfter) control->stopRequested = true;
    if (throwAfter != 0 && marks.size() == throwAfter) throw std::string("sink failed");
  }
  bool WantsRows() const override { return wantsRows; }

  std::vector<Mark> marks;
  std::atomic<size_t> taken{0};
  size_t foreignCalls = 0;
  size_t badRows = 0;
  SearchControl* control = nullptr;
  size_t stopAfter = 0;
  size_t throwAfter = 0;

 private:
  bool wantsRows;
  std::thread::id owner = std::this_thread::get_id();
};

// Tasks with seeded tile counts and short random pauses, so that they finish out of order.
struct SyntheticTasks {
  SyntheticTasks(uint32_t numTasks, uint32_t maxTiles, uint32_t seed) : counts(numTasks) {
    std::mt19937 random(seed);
    for (uint32_t& count : counts) count = random() % (maxTiles + 1);
  }

  std::vector<Mark> Expected() const {
    std::vector<Mark> marks;
    for (uint32_t t = 0; t < counts.size(); ++t)
      for (uint32_t k = 0; k < counts[t]; ++k) marks.push_back({t, k});
    return marks;
  }

  // Emits the task's tiles; a worker found running two tasks at once is counted.
  void Run(uint32_t task, uint32_t worker, TileSink& out, const SearchControl& control) {
    if (worker >= busy.size() || busy[worker].exchange(true)) ++workerClashes;
    std::minstd_rand pause(task + 1);
    for (uint32_t k = 0; k < counts[task]; ++k) {
      if (control.stopRequested) break;
      if (pause() % 512 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      const uint32_t items[2] = {task, k};
      const uint32_t rows[1] = {task + k};
      FoundTile tile;
      tile.items = items;
      tile.support = 1;
      tile.area = 2;
      if (out.WantsRows()) tile.rows = rows;
      out.Take(tile);
    }
    if (worker < busy.size()) busy[worker] = false;
  }

  OrderedTaskRunner::Task AsTask(const SearchControl& control) {
    return [this, &control](uint32_t task, uint32_t worker, TileSink& out, TaskSplitter&) {
      Run(task, worker, out, control);
    };
  }

  std::vector<uint32_t> counts;
  std::vector<std::atomic<bool>> busy = std::vector<std::atomic<bool>>(16);
  std::atomic<uint32_t> workerClashes{0};
};

bool Stopped(const TaskSplitter& splitter) {
  return splitter.Requested() == TaskSplitter::Request::kStop;
}

// The marks of `units` units of `perUnit` tiles each, in order.
std::vector<Mark> UnitMarks(uint32_t units, uint32_t perUnit) {
  std::vector<Mark> marks;
  for (uint32_t u = 0; u < units; ++u)
    for (uint32_t k = 0; k < perUnit; ++k) marks.push_back({u, k});
  return marks;
}

// What a run may hold back at most: only the task being handed over passes the budget, by
// one batch.
size_t BufferBound(const Limits& limits, const OrderedTaskRunner::Stats& stats) {
  return limits.bufferedBytes + stats.largestBatchBytes;
}

// Waits up to ten seconds for `done`; false when it did not come.
template <class Done>
bool AwaitTrue(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(OrderedTaskRunner, HandsTilesOverInTaskOrderWithinTheBuffer) {
  struct Case {
    const char* name;
    uint32_t threads;
    uint32_t numTasks;
    uint32_t maxTiles;
    size_t bufferedBytes;
    size_t batchBytes;
    bool wantsRows;
  };
  const Case cases[] = {
      {"one thread runs on the caller", 1, 30, 300, 1 << 12, 1 << 10, false},
      {"two threads", 2, 40, 500, 1 << 16, 1 << 12, false},
      {"three threads with rows", 3, 40, 500, 1 << 16, 1 << 12, true},
      {"eight threads, tight buffer", 8, 60, 2000, 1 << 12, 1 << 10, false},
      {"budget below one batch", 3, 20, 500, 64, 1 << 12, false},
      {"more threads than tasks", 8, 3, 500, 1 << 16, 1 << 12, false},
      {"no tasks", 4, 0, 0, 1 << 16, 1 << 12, false},
      {"tasks without tiles", 4, 50, 0, 1 << 16, 1 << 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticTasks tasks(c.numTasks, c.maxTiles, c.threads * 1000 + c.numTasks);
    const Limits limits{c.threads, c.bufferedBytes, c.batchBytes};
    OrderedTaskRunner runner(limits);
    MarkSink sink(c.wantsRows);
    SearchControl control;
    EXPECT_TRUE(runner.Run(c.numTasks, tasks.AsTask(control), sink, control));
    EXPECT_EQ(sink.marks, tasks.Expected());
    if (c.threads > 1) {
      EXPECT_EQ(control.tilesFound, sink.marks.size()) << "tiles are counted as handed over";
    }
    EXPECT_EQ(sink.foreignCalls, 0u) << "the sink is called on the caller's thread only";
    EXPECT_EQ(sink.badRows, 0u);
    EXPECT_EQ(tasks.workerClashes, 0u) << "a worker index ran two tasks at once";
    EXPECT_LE(runner.GetStats().peakBufferedBytes, BufferBound(limits, runner.GetStats()));
  }
}

TEST(OrderedTaskRunner, TasksFarAheadSpillWhileTheFirstIsSlow) {
  // The first task starts only once every other task has ended: their megabytes of tiles
  // cannot wait in the budget, so they go to the spill file and come back in order, and no
  // worker waited for room meanwhile.
  const Limits limits{4, 1 << 14, 1 << 11};
  constexpr uint32_t numTasks = 40;
  constexpr uint32_t tilesPerTask = 20000;
  std::atomic<uint32_t> runs{0};
  std::atomic<uint32_t> ended{0};
  bool othersEnded = false;
  auto task = [&](uint32_t t, uint32_t, TileSink& out, TaskSplitter& splitter) {
    ++runs;
    if (t == 0) othersEnded = AwaitTrue([&] { return ended == numTasks - 1; });
    for (uint32_t k = 0; k < tilesPerTask && !Stopped(splitter); ++k) {
      const uint32_t items[2] = {t, k};
      FoundTile tile;
      tile.items = items;
      out.Take(tile);
    }
    if (t != 0) ++ended;
  };
  OrderedTaskRunner runner(limits);
  MarkSink sink;
  SearchControl control;
  ASSERT_TRUE(runner.Run(numTasks, task, sink, control));
  ASSERT_EQ(sink.marks, UnitMarks(numTasks, tilesPerTask));
  EXPECT_TRUE(othersEnded) << "tasks ahead waited for the first one";
  EXPECT_EQ(runs, numTasks) << "a task ran more than once";
  const OrderedTaskRunner::Stats& stats = runner.GetStats();
  EXPECT_LE(stats.peakBufferedBytes, BufferBound(limits, stats));
  // 39 tasks of 20,000 tiles, at least a byte a number, less what the budget held.
  EXPECT_GT(stats.spilledBytes, uint64_t{39} * tilesPerTask * 2 - limits.bufferedBytes);
  EXPECT_GT(stats.spilledBatches, 0u);
}

// Points TMPDIR at a folder of its own for one test, so that what a run leaves there shows.
class SpillFolder {
 public:
  SpillFolder() : previous(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "") {
    setenv("TMPDIR", folder.Path().c_str(), 1);
  }
  ~SpillFolder() {
    if (previous.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", previous.c_str(), 1);
  }
  SpillFolder(const SpillFolder&) = delete;
  SpillFolder& operator=(const SpillFolder&) = delete;

  testcommon::TempDir folder;

 private:
  std::string previous;
};

// Files may grow to `bytes` only while it lives; a larger write fails (EFBIG) instead of
// raising SIGXFSZ, as a full disk would fail it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous);
    previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous{};
  sighandler_t previousHandler;
};

TEST(OrderedTaskRunner, SpillFileFailuresStopTheRunWithTheReason) {
  // The first task hands over some tiles, then waits for the others, so that their tiles
  // must be set aside. What reached the sink must be a prefix of the order.
  struct Case {
    const char* name;
    const char* spillFolder;  // null: a fresh one
    rlim_t fileSizeLimit;     // RLIM_INFINITY: none
    const char* what;
    const char* why;
  };
  const Case cases[] = {
      {"missing folder", "/nonexistent-spill-folder", RLIM_INFINITY,
       "Could not create a temporary file in /nonexistent-spill-folder for tiles set aside: ",
       "No such file or directory"},
      {"file full after a few batches", nullptr, 1 << 15,
       "Could not write tiles set aside to a temporary file in /", ": File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpillFolder spillFolder;
    if (c.spillFolder != nullptr) setenv("TMPDIR", c.spillFolder, 1);
    SearchControl control;
    auto task = [&](uint32_t t, uint32_t, TileSink& out, TaskSplitter& splitter) {
      for (uint32_t k = 0; k < 20000 && !Stopped(splitter); ++k) {
        if (t == 0 && k == 5000) AwaitTrue([&] { return Stopped(splitter); });
        const uint32_t items[2] = {t, k};
        FoundTile tile;
        tile.items = items;
        out.Take(tile);
      }
    };
    MarkSink sink;
    std::string thrown;
    {
      FileSizeLimit limit(c.fileSizeLimit);
      OrderedTaskRunner runner({4, 1 << 12, 1 << 10});
      thrown = ThrownText([&] { runner.Run(20, task, sink, control); });
    }
    EXPECT_EQ(thrown.substr(0, std::string(c.what).size()), c.what);
    EXPECT_TRUE(thrown.ends_with(c.why)) << thrown;
    const std::vector<Mark> all = UnitMarks(20, 20000);
    ASSERT_LT(sink.marks.size(), all.size());
    EXPECT_EQ(sink.marks, std::vector<Mark>(all.begin(), all.begin() + sink.marks.size()));
    EXPECT_TRUE(spillFolder.folder.Entries().empty()) << "the spill file was left behind";
  }
}

TEST(OrderedTaskRunner, WorkersJoinOnlyOnceTheRunRepaysThem) {
  // Workers that cost an hour each never join a short run, and the run does not wait for
  // them; at a millisecond each they join while task 0 holds up whichever worker took it.
  struct Case {
    const char* name;
    std::chrono::nanoseconds workerCost;
    bool othersJoin;
  };
  const Case cases[] = {
      {"too costly to join", std::chrono::hours(1), false},
      {"cheap enough to join", std::chrono::milliseconds(1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bit w: worker w ran a task.
    std::atomic<uint32_t> workersRan{0};
    auto task = [&](uint32_t t, uint32_t worker, TileSink& out, TaskSplitter&) {
      workersRan |= 1u << worker;
      if (t == 0 && c.othersJoin) AwaitTrue([&] { return std::popcount(workersRan.load()) > 1; });
      const uint32_t items[2] = {t, 0};
      FoundTile tile;
      tile.items = items;
      out.Take(tile);
    };
    OrderedTaskRunner runner({4, 1 << 16, 1 << 10});
    runner.SetWorkerCost(c.workerCost);
    MarkSink sink;
    SearchControl control;
    ASSERT_TRUE(runner.Run(20, task, sink, control));
    EXPECT_EQ(sink.marks, UnitMarks(20, 1));
    if (c.othersJoin) {
      EXPECT_GT(std::popcount(workersRan.load()), 1);
      EXPECT_GT(runner.GetStats().workersJoined, 1u);
    } else {
      EXPECT_EQ(workersRan, 1u) << "only worker 0 joins at once";
      EXPECT_EQ(runner.GetStats().workersJoined, 1u);
    }
  }
}

// Answers a run's workers as set, and notes who left and on which thread.
class FixedAdmission : public WorkerAdmission {
 public:
  FixedAdmission(bool admits, bool keeps) : admits(admits), keeps(keeps) {}
  bool Admits(uint32_t) override { return admits; }
  bool Keeps() override { return keeps; }
  void Left(uint32_t worker) override {
    std::lock_guard lock(mutex);
    left.push_back({worker, std::this_thread::get_id()});
  }
  size_t LeftCount() {
    std::lock_guard lock(mutex);
    return left.size();
  }

  const bool admits;
  const bool keeps;
  std::mutex mutex;
  std::vector<std::pair<uint32_t, std::thread::id>> left;
};

TEST(OrderedTaskRunner, WorkersTakePartAsTheAdmissionDecides) {
  // Worker 0 always runs: refused workers never join, and workers sent away leave before
  // they claim a task; either way the run ends with every tile in order.
  struct Case {
    const char* name;
    bool admits, keeps;
    uint32_t joined, left;
  };
  const Case cases[] = {
      {"refused", false, true, 1, 0},
      {"sent away", true, false, 4, 3},
      {"let in and kept", true, true, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedAdmission admission(c.admits, c.keeps);
    std::atomic<uint32_t> workersRan{0};  // bit w: worker w ran a task
    std::mutex threadsMutex;
    std::vector<std::thread::id> threadOf(4);
    auto task = [&](uint32_t t, uint32_t worker, TileSink& out, TaskSplitter&) {
      {
        std::lock_guard lock(threadsMutex);
        threadOf[worker] = std::this_thread::get_id();
      }
      workersRan |= 1u << worker;
      // Task 0 holds worker 0 until the others have done what they were told. Let in and
      // kept, every task waits until all four workers hold one, so that the run cannot end
      // before the last has joined however slowly the machine lets them start.
      if (t == 0 && c.left > 0) AwaitTrue([&] { return admission.LeftCount() == c.left; });
      if (c.admits && c.keeps) AwaitTrue([&] { return std::popcount(workersRan.load()) == 4; });
      const uint32_t items[2] = {t, 0};
      FoundTile tile;
      tile.items = items;
      out.Take(tile);
    };
    OrderedTaskRunner runner({4, 1 << 16, 1 << 10});
    runner.SetAdmission(&admission, std::chrono::nanoseconds{0});
    MarkSink sink;
    SearchControl control;
    ASSERT_TRUE(runner.Run(20, task, sink, control));
    EXPECT_EQ(sink.marks, UnitMarks(20, 1));
    EXPECT_EQ(runner.GetStats().workersJoined, c.joined);
    EXPECT_EQ(runner.GetStats().workersLeft, c.left);
    if (c.admits && c.keeps)
      EXPECT_EQ(std::popcount(workersRan.load()), 4);
    else
      EXPECT_EQ(workersRan, 1u) << "only worker 0 ran tasks";
    std::vector<uint32_t> leavers;
    for (const auto& [worker, thread] : admission.left) {
      leavers.push_back(worker);
      EXPECT_NE(thread, threadOf[0]) << "worker " << worker << " left on worker 0's thread";
    }
    std::sort(leavers.begin(), leavers.end());
    const std::vector<uint32_t> sentAway = c.left > 0 ? std::vector<uint32_t>{1, 2, 3}
                                                      : std::vector<uint32_t>{};
    EXPECT_EQ(leavers, sentAway);
  }
}

TEST(OrderedTaskRunner, OutputStreamsBeforeTheTasksEnd) {
  // Task 0 ends only once the sink has seen its first tiles, and the last task only once the
  // sink has seen a tile: a runner that held everything back until the end would time out.
  const Limits limits{2, 1 << 16, 1 << 10};
  MarkSink sink;
  bool sawTaskZeroStream = false;
  bool sawStreamBeforeLast = false;
  auto waitForSink = [&sink] { return AwaitTrue([&] { return sink.taken > 0; }); };
  auto task = [&](uint32_t t, uint32_t, TileSink& out, TaskSplitter&) {
    for (uint32_t k = 0; k < 1000; ++k) {
      const uint32_t items[2] = {t, k};
      FoundTile tile;
      tile.items = items;
      out.Take(tile);
    }
    if (t == 0) sawTaskZeroStream = waitForSink();
    if (t == 2) sawStreamBeforeLast = waitForSink();
  };
  OrderedTaskRunner runner(limits);
  SearchControl control;
  ASSERT_TRUE(runner.Run(3, task, sink, control));
  EXPECT_TRUE(sawTaskZeroStream);
  EXPECT_TRUE(sawStreamBeforeLast);
  EXPECT_EQ(sink.marks.size(), 3000u);
}

TEST(OrderedTaskRunner, StopHandsOverAPrefixOfTheOrder) {
  for (uint32_t threads : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    SyntheticTasks tasks(50, 400, threads);
    const std::vector<Mark> expected = tasks.Expected();
    ASSERT_GT(expected.size(), 2000u);
    OrderedTaskRunner runner({threads, 1 << 12, 1 << 10});
    SearchControl control;
    MarkSink sink;
    sink.control = &control;
    sink.stopAfter = 1000;
    EXPECT_FALSE(runner.Run(50, tasks.AsTask(control), sink, control));
    ASSERT_GE(sink.marks.size(), 1000u);
    ASSERT_LT(sink.marks.size(), expected.size());
    EXPECT_EQ(sink.marks, std::vector<Mark>(expected.begin(), expected.begin() + sink.marks.size()));
  }
}

// A sink that takes text: a tile's line is "task.index:length\n". It keeps the text and the
// counts it was given, and notes tiles that came one by one on a worker's run.
class LineSink : public TileSink, public TileTextSink {
 public:
  void Take(const FoundTile& tile) override {
    ++tilesTaken;
    std::vector<uint32_t> scratch;
    std::string line(MaxTextBytes(static_cast<uint32_t>(tile.items.size())), ' ');
    text.append(line.data(), FormatTile(line.data(), tile, scratch));
    ++count;
    maxLength = std::max(maxLength, static_cast<uint32_t>(tile.items.size()));
  }
  TileTextSink* AsText() override { return this; }
  size_t MaxTextBytes(uint32_t) const override { return 40; }
  char* FormatTile(char* at, const FoundTile& tile, std::vector<uint32_t>&) const override {
    const std::string line = Line(tile.items[0], tile.items[1], tile.items.size());
    return std::copy(line.begin(), line.end(), at);
  }
  void TakeText(std::span<const char> taken, uint64_t tiles, uint32_t longest) override {
    if (std::this_thread::get_id() != owner) ++foreignCalls;
    text.append(taken.data(), taken.size());
    count += tiles;
    maxLength = std::max(maxLength, longest);
    if (stopAfter != 0 && count >= stopAfter) control->stopRequested = true;
  }
  static std::string Line(uint32_t task, uint32_t index, size_t length) {
    return std::to_string(task) + "." + std::to_string(index) + ":" + std::to_string(length) +
           "\n";
  }

  std::string text;
  uint64_t count = 0;
  uint32_t maxLength = 0;
  size_t tilesTaken = 0;
  size_t foreignCalls = 0;
  SearchControl* control = nullptr;
  uint64_t stopAfter = 0;

 private:
  std::thread::id owner = std::this_thread::get_id();
};

TEST(OrderedTaskRunner, WorkersFormatTheTilesOfASinkThatTakesText) {
  struct Case {
    const char* name;
    uint32_t threads;
    size_t bufferedBytes;
    // Task 0 starts only once the others ended, so that their text is spilled.
    bool slowFirst;
    uint64_t stopAfter;
  };
  const Case cases[] = {
      {"one thread formats as it takes", 1, 1 << 16, false, 0},
      {"four threads", 4, 1 << 16, false, 0},
      {"spilled while the first is slow", 4, 1 << 12, true, 0},
      {"stopped", 3, 1 << 12, false, 5000},
  };
  constexpr uint32_t numTasks = 24;
  constexpr uint32_t tilesPerTask = 1000;
  // Tile k of task t has 2 + (t + k) % 7 items.
  std::string expected;
  for (uint32_t t = 0; t < numTasks; ++t)
    for (uint32_t k = 0; k < tilesPerTask; ++k) expected += LineSink::Line(t, k, 2 + (t + k) % 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<uint32_t> ended{0};
    auto task = [&](uint32_t t, uint32_t, TileSink& out, TaskSplitter& splitter) {
      if (t == 0 && c.slowFirst) AwaitTrue([&] { return ended == numTasks - 1; });
      for (uint32_t k = 0; k < tilesPerTask && !Stopped(splitter); ++k) {
        const uint32_t items[8] = {t, k};
        FoundTile tile;
        tile.items = std::span<const uint32_t>(items, 2 + (t + k) % 7);
        out.Take(tile);
      }
      if (t != 0) ++ended;
    };
    const Limits limits{c.threads, c.bufferedBytes, 1 << 10};
    OrderedTaskRunner runner(limits);
    LineSink sink;
    SearchControl control;
    sink.control = &control;
    sink.stopAfter = c.stopAfter;
    EXPECT_EQ(runner.Run(numTasks, task, sink, control), c.stopAfter == 0);
    const auto lines =
        static_cast<uint64_t>(std::count(sink.text.begin(), sink.text.end(), '\n'));
    EXPECT_EQ(sink.count, lines);
    EXPECT_EQ(sink.maxLength, 8u);
    EXPECT_EQ(sink.foreignCalls, 0u) << "text is taken on the caller's thread only";
    if (c.threads > 1) {
      EXPECT_EQ(sink.tilesTaken, 0u) << "a tile was not formatted by a worker";
    }
    if (c.slowFirst) {
      EXPECT_GT(runner.GetStats().spilledBatches, 0u);
    }
    EXPECT_LE(runner.GetStats().peakBufferedBytes, BufferBound(limits, runner.GetStats()));
    if (c.stopAfter == 0) {
      EXPECT_EQ(sink.text, expected);
    } else {
      ASSERT_GE(sink.count, c.stopAfter);
      ASSERT_LT(sink.text.size(), expected.size());
      EXPECT_EQ(sink.text, expected.substr(0, sink.text.size()));
    }
  }
}

// What the spill file holds of a text batch comes back whole, and the batch keeps no room
// meanwhile: thousands of batches may be set aside at once.
TEST(TileBatch, ATextBatchSetAsideKeepsNoRoomAndComesBackWhole) {
  LineSink sink;
  TileBatch batch(false, &sink, 1 << 10);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t items[4] = {7, k, 0, 0};
    FoundTile tile;
    tile.items = std::span<const uint32_t>(items, 2 + k);
    batch.Take(tile);
  }
  std::vector<uint8_t> bytes = batch.TakeBytes();
  EXPECT_EQ(batch.Bytes(), 0u);
  batch.PutBytes(std::move(bytes));
  ASSERT_TRUE(batch.HandTo(sink));
  EXPECT_EQ(sink.text,
            LineSink::Line(7, 0, 2) + LineSink::Line(7, 1, 3) + LineSink::Line(7, 2, 4));
  EXPECT_EQ(sink.count, 3u);
  EXPECT_EQ(sink.maxLength, 4u);
  EXPECT_EQ(sink.tilesTaken, 0u);
}

TEST(OrderedTaskRunner, FailuresReachTheCaller) {
  for (uint32_t threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    SearchControl control;
    SyntheticTasks tasks(30, 400, 5);
    auto failingTask = [&](uint32_t t, uint32_t worker, TileSink& out, TaskSplitter& splitter) {
      if (t == 7) throw std::string("task 7 failed");
      tasks.AsTask(control)(t, worker, out, splitter);
    };
    OrderedTaskRunner runner({threads, 1 << 12, 1 << 10});
    MarkSink quiet;
    EXPECT_EQ(ThrownText([&] { runner.Run(30, failingTask, quiet, control); }), "task 7 failed");
    MarkSink failingSink;
    failingSink.throwAfter = 500;
    EXPECT_EQ(ThrownText([&] { runner.Run(30, tasks.AsTask(control), failingSink, control); }),
              "sink failed");
  }
}

// Tasks over ranges of units, each unit a few tiles; a task asked for work splits the rest of
// its range in two halves that follow it. The range is task `rangeTask`'s; the tasks before
// it have none. That task waits after its first unit until it is asked, so that every run
// splits.
class SplittingTasks {
 public:
  SplittingTasks(uint32_t units, uint32_t tilesPerUnit, uint32_t rangeTask = 0)
      : tilesPerUnit(tilesPerUnit), rangeTask(rangeTask) {
    ranges.resize(rangeTask, {0, 0});
    ranges.push_back({0, units});
  }

  void Run(uint32_t task, TileSink& out, TaskSplitter& splitter) {
    auto [first, last] = Range(task);
    for (uint32_t u = first; u < last && !Stopped(splitter); ++u) {
      if (task == rangeTask && u == first + 1)
        AwaitTrue([&] { return splitter.Requested() != TaskSplitter::Request::kNone; });
      const bool asked = splitter.Requested() == TaskSplitter::Request::kSplit;
      if (u > first && last - u > 1 && asked && SplitOff(splitter, u, last))
        last = u + 1;
      for (uint32_t k = 0; k < tilesPerUnit; ++k) {
        const uint32_t items[2] = {u, k};
        FoundTile tile;
        tile.items = items;
        out.Take(tile);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }

  std::atomic<uint32_t> splits{0};

 private:
  std::pair<uint32_t, uint32_t> Range(uint32_t task) {
    std::lock_guard lock(mutex);
    return ranges[task];
  }
  // The units after u: [u + 1, middle) and [middle, last); false when refused.
  bool SplitOff(TaskSplitter& splitter, uint32_t u, uint32_t last) {
    std::lock_guard lock(mutex);
    const uint32_t middle = u + 1 + (last - u - 1) / 2;
    const uint32_t count = middle > u + 1 ? 2 : 1;
    std::vector<uint32_t> numbers;
    if (!splitter.SplitOff(count, numbers)) return false;
    for (uint32_t n : numbers) ranges.resize(std::max<size_t>(ranges.size(), n + 1));
    if (count == 2) ranges[numbers[0]] = {u + 1, middle};
    ranges[numbers[count - 1]] = {middle, last};
    ++splits;
    return true;
  }

  const uint32_t tilesPerUnit;
  const uint32_t rangeTask;
  std::mutex mutex;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

TEST(OrderedTaskRunner, SplitOffTasksFollowTheirTask) {
  for (uint32_t threads : {2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    SplittingTasks tasks(300, 20);
    const Limits limits{threads, 1 << 12, 1 << 10};
    OrderedTaskRunner runner(limits);
    MarkSink sink;
    SearchControl control;
    auto task = [&](uint32_t t, uint32_t, TileSink& out, TaskSplitter& splitter) {
      tasks.Run(t, out, splitter);
    };
    ASSERT_TRUE(runner.Run(1, task, sink, control));
    ASSERT_EQ(sink.marks, UnitMarks(300, 20));
    EXPECT_GT(tasks.splits, 0u) << "idle workers never asked for work";
    EXPECT_LE(runner.GetStats().peakBufferedBytes, BufferBound(limits, runner.GetStats()));
  }
}

TEST(OrderedTaskRunner, AnyRunningTaskSplitsWhileTheEarliestCannot) {
  // Task 0 waits where it cannot split until task 1 has split for the idle workers.
  SplittingTasks tasks(200, 5, 1);
  OrderedTaskRunner runner({4, 1 << 16, 1 << 10});
  MarkSink sink;
  SearchControl control;
  auto task = [&](uint32_t t, uint32_t, TileSink& out, TaskSplitter& splitter) {
    if (t == 0) AwaitTrue([&] { return tasks.splits > 0; });
    tasks.Run(t, out, splitter);
  };
  ASSERT_TRUE(runner.Run(2, task, sink, control));
  ASSERT_EQ(sink.marks, UnitMarks(200, 5));
  EXPECT_GT(tasks.splits, 0u) << "only the sleeping task was asked for work";
}

TEST(TileBatch, HandsBackWhatItTookInOrder) {
  for (bool withRows : {false, true}) {
    TileBatch batch(withRows);
    EXPECT_TRUE(batch.IsEmpty());
    const std::vector<std::vector<uint32_t>> itemLists = {{4, 1, 9}, {}, {7}};
    const std::vector<std::vector<uint32_t>> rowLists = {{0, 2}, {1}, {}};
    for (size_t i = 0; i < itemLists.size(); ++i) {
      FoundTile tile;
      tile.items = itemLists[i];
      tile.support = static_cast<uint32_t>(10 + i);
      tile.area = 100 + i;
      tile.rows = rowLists[i];
      batch.Take(tile);
    }
    EXPECT_FALSE(batch.IsEmpty());
    EXPECT_GE(batch.Bytes(), 4 * sizeof(uint32_t));

    struct Copy : TileSink {
      void Take(const FoundTile& t) override {
        items.emplace_back(t.items.begin(), t.items.end());
        rows.emplace_back(t.rows.begin(), t.rows.end());
        supports.push_back(t.support);
        areas.push_back(t.area);
      }
      std::vector<std::vector<uint32_t>> items, rows;
      std::vector<uint32_t> supports;
      std::vector<uint64_t> areas;
    } copy;
    batch.HandTo(copy);
    EXPECT_EQ(copy.items, itemLists);
    EXPECT_EQ(copy.rows, withRows ? rowLists : std::vector<std::vector<uint32_t>>(3));
    EXPECT_EQ(copy.supports, (std::vector<uint32_t>{10, 11, 12}));
    EXPECT_EQ(copy.areas, (std::vector<uint64_t>{100, 101, 102}));
  }
}

}  // namespace
