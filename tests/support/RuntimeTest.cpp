/*
 * Checks verbosity, time stamps, the clock, the random generator and the memory figures. Verbosity
 * and generator state belong to the calling thread, so the tests set them up first and use a
 * joined second thread to show that nothing crosses over. The memory limit is shared by the whole
 * process, so its tests run in a fixture that puts it back.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/Clock.h"
#include "support/Memory.h"
#include "support/Random.h"
#include "support/Verbosity.h"

namespace {

TEST(VerbosityTest, GuardRestoresLevel) {
  const uint8_t before = verbosity;
  {
    VerbosityGuard quiet(0);
    EXPECT_EQ(verbosity, 0);
  }
  EXPECT_EQ(verbosity, before);
}

TEST(VerbosityTest, EachThreadKeepsItsOwnLevel) {
  VerbosityGuard mine(1);
  uint8_t seenThere = 0;
  // The temporary jthread is joined within the statement, so seenThere can be read afterwards
  // without a race. It is filled before the new thread's own guard takes effect.
  std::jthread([&] {
    seenThere = verbosity;
    VerbosityGuard theirs(0);
  }).join();
  EXPECT_EQ(seenThere, 3) << "a new thread starts at the default level";
  EXPECT_EQ(verbosity, 1) << "another thread's guard leaves this thread's level alone";
}

TEST(TimeStampTest, FormatsLocalTime) {
  // Built from the local calendar so the check holds in any time zone.
  struct tm when = {};
  when.tm_year = 2021 - 1900;
  // Months count from 0, so 2 is March and prints as 03.
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  // A negative value lets mktime decide whether daylight saving applies, so the hour stays 5.
  when.tm_isdst = -1;
  const time_t t = mktime(&when);
  EXPECT_EQ(TimeStamp((int64_t)t), "20210304050607");
}

TEST(TimeStampTest, ZeroMeansNow) {
  // The second may tick over during the call, so the stamp may match the time on either side of
  // it.
  const time_t before = time(nullptr);
  const std::string stamp = TimeStamp(0);
  const time_t after = time(nullptr);
  ASSERT_EQ(stamp.size(), 14u);
  EXPECT_TRUE(stamp == TimeStamp((int64_t)before) || stamp == TimeStamp((int64_t)after)) << stamp;
}

TEST(ClockTest, NeverRunsBackwards) {
  const double first = WallClockSeconds();
  const double second = WallClockSeconds();
  EXPECT_GE(second, first);
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedOther) {
  auto draws = [](uint32_t seed) {
    SeedRandom(seed);
    std::vector<uint32_t> v;
    for (int i = 0; i < 20; i++) v.push_back(RandomIndex(1000000));
    return v;
  };
  EXPECT_EQ(draws(17), draws(17));
  EXPECT_NE(draws(17), draws(18));
  EXPECT_EQ(SeedRandom(5), 5u);
}

TEST(RandomTest, DrawsHaveFifteenLowBits) {
  SeedRandom(3);
  // Collects each bit that turns up. 32767 is fifteen set bits, so a low bit stuck at 0 would
  // show.
  uint32_t seenOr = 0;
  for (int i = 0; i < 2000; i++) {
    const uint32_t d = RandomDraw();
    ASSERT_LT(d, 32768u);
    seenOr |= d;
  }
  EXPECT_EQ(seenOr, 32767u);
}

TEST(RandomTest, RandomIndexBuildsFromThreeDrawsInOrder) {
  for (uint32_t n : {1u, 7u, 4096u, 1000003u, 4294967295u}) {
    SeedRandom(99);
    const uint32_t r1 = RandomDraw();
    const uint32_t r2 = RandomDraw();
    const uint32_t r3 = RandomDraw();
    const uint32_t fourth = RandomDraw();
    // The first two draws give 12 bits each and the third fills from bit 24 up, wrapping at 32
    // bits. With r1 = 5000, r2 = 1, r3 = 0 and n = 7 the sum is 904 + 4096 = 5000, and the result
    // is 2.
    const uint32_t expected = (r1 % 4096 + 4096u * (r2 % 4096) + 16777216u * r3) % n;

    SeedRandom(99);
    EXPECT_EQ(RandomIndex(n), expected) << n;
    // Exactly three draws were used, also for n = 1.
    EXPECT_EQ(RandomDraw(), fourth) << n;
  }
}

TEST(RandomTest, ThreadsDrawFromGeneratorsOfTheirOwn) {
  SeedRandom(21);
  const uint32_t expected = RandomIndex(1u << 30);
  // Rewinds this thread, so the draw after the join repeats expected only if the other thread's
  // draws and reseeding left it alone.
  SeedRandom(21);
  uint32_t otherThreadFirst = 0;
  std::jthread([&] {
    otherThreadFirst = RandomIndex(1u << 30);
    SeedRandom(22);
    RandomIndex(1u << 30);
  }).join();
  EXPECT_EQ(RandomIndex(1u << 30), expected) << "another thread moved this thread's generator";
  SeedRandom(1);
  EXPECT_EQ(RandomIndex(1u << 30), otherThreadFirst) << "a new thread starts as if seeded with 1";
}

TEST(RandomTest, ClockSeedIsReproducible) {
  const uint32_t seed = SeedRandomFromClock();
  const uint32_t first = RandomIndex(1u << 30);
  // The returned seed must replay the clock-seeded sequence from its start.
  SeedRandom(seed);
  EXPECT_EQ(RandomIndex(1u << 30), first);
}

// Restores the process-wide limit whatever the test does.
class MemoryTest : public ::testing::Test {
 protected:
  void TearDown() override { SetMemoryLimit(saved); }
  // Read when the fixture is built, before the test body changes the limit.
  uint64_t saved = GetMemoryLimit();
};

TEST_F(MemoryTest, FiguresAreReadFromTheSystem) {
  EXPECT_EQ(GetMemoryLimit(), 536870912u);
  EXPECT_GT(GetAvailablePhysicalMemory(), 0u);
  EXPECT_GT(GetProcessMemoryUsage(), 0u);
  EXPECT_EQ(GetMaxMemUsage(), 536870912u);
}

TEST_F(MemoryTest, AvailableMemoryFollowsTheLimit) {
  const uint64_t usage = GetProcessMemoryUsage();
  ASSERT_GT(usage, 0u);

  // Usage now exceeds the limit, so the unsigned difference must stop at 0 instead of wrapping to
  // a huge value.
  SetMemoryLimit(usage / 2);  // already over budget
  EXPECT_EQ(GetAvailableMemory(), 0u);

  // Leaves 1 TiB above current usage. The result must follow this limit even where the machine has
  // less memory.
  const uint64_t generous = usage + (1ull << 40);
  SetMemoryLimit(generous);
  const uint64_t available = GetAvailableMemory();
  EXPECT_LE(available, generous - usage + (64ull << 20));  // usage may shift a little
  EXPECT_GE(available, (1ull << 40) - (64ull << 20));

  SetMemoryLimit(0);  // no limit: the machine's figures
  EXPECT_GT(GetAvailableMemory(), 0u);
  EXPECT_GE(GetMaxMemUsage(), GetAvailablePhysicalMemory() / 2);
}

}  // namespace
