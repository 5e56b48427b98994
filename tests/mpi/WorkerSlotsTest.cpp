#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <vector>

#include "mpi/WorkerSlots.h"

namespace {

Assignment TaskNumbered(uint64_t id) { return {id, {{0}, 1, true, false}}; }

// Rank 0 may ask a slot to split a task the slot has already finished: the request must not
// reach the task after it.
TEST(WorkerSlots, SplitRequestsReachOnlyTheTaskAsked) {
  WorkerSlots slots(2);
  slots.Assign(1, TaskNumbered(5));
  ASSERT_EQ(slots.AwaitTask(1)->id, 5u);
  slots.AskSplit(1, 4);
  EXPECT_FALSE(slots.SplitWanted(1));
  slots.AskSplit(1, 5);
  EXPECT_TRUE(slots.SplitWanted(1));
  EXPECT_FALSE(slots.SplitWanted(0));
  slots.Assign(1, TaskNumbered(6));
  ASSERT_EQ(slots.AwaitTask(1)->id, 6u);
  EXPECT_FALSE(slots.SplitWanted(1));
  slots.AskSplit(1, 5);
  EXPECT_FALSE(slots.SplitWanted(1));
}

// Rank 0 sends a slot its next task while the slot runs one: the next waits its turn. Asked
// back before it begins, it comes back whole, once; begun, it splits instead. Asked to split
// before it begins, it splits once it begins, and the task before it does not.
TEST(WorkerSlots, TasksSentAheadRunInTurnOrComeBack) {
  WorkerSlots slots(1);
  for (uint64_t id : {7, 8, 9, 10}) slots.Assign(0, TaskNumbered(id));
  slots.Assign(0, std::nullopt);
  ASSERT_EQ(slots.AwaitTask(0)->id, 7u);
  EXPECT_TRUE(slots.GiveBack(0, 8));
  EXPECT_FALSE(slots.SplitWanted(0));
  EXPECT_FALSE(slots.GiveBack(0, 8));
  slots.AskSplit(0, 9);
  EXPECT_FALSE(slots.SplitWanted(0));
  ASSERT_EQ(slots.AwaitTask(0)->id, 9u);
  EXPECT_TRUE(slots.SplitWanted(0));
  ASSERT_EQ(slots.AwaitTask(0)->id, 10u);
  EXPECT_FALSE(slots.SplitWanted(0));
  EXPECT_FALSE(slots.GiveBack(0, 10));
  EXPECT_TRUE(slots.SplitWanted(0));
  EXPECT_FALSE(slots.AwaitTask(0).has_value());
}

TEST(WorkerSlots, ChunksPassOneAtATime) {
  WorkerSlots slots(1);
  std::vector<uint8_t> first{1, 2}, second{3};
  slots.OfferChunk(0, first);
  auto offered = std::async(std::launch::async, [&] { slots.OfferChunk(0, second); });
  EXPECT_EQ(offered.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  std::vector<uint8_t> taken;
  ASSERT_TRUE(slots.TakeChunk(0, taken));
  EXPECT_EQ(taken, (std::vector<uint8_t>{1, 2}));
  offered.get();
  ASSERT_TRUE(slots.TakeChunk(0, taken));
  EXPECT_EQ(taken, std::vector<uint8_t>{3});
  EXPECT_FALSE(slots.TakeChunk(0, taken));
}

// Rank 0 gives up a search while its own compute threads wait for a task or for their chunk
// to be taken: Halt must end both waits, or the threads cannot be joined.
TEST(WorkerSlots, HaltEndsEveryWait) {
  WorkerSlots slots(2);
  std::vector<uint8_t> pending{1}, blocked{2};
  slots.OfferChunk(1, pending);
  auto awaiting = std::async(std::launch::async, [&] { return slots.AwaitTask(0); });
  auto offering = std::async(std::launch::async, [&] { slots.OfferChunk(1, blocked); });
  slots.Halt();
  EXPECT_FALSE(awaiting.get().has_value());
  offering.get();
  slots.Assign(0, TaskNumbered(1));
  EXPECT_FALSE(slots.AwaitTask(0).has_value());
}

}  // namespace
