#include "search/OrderedTileBuffer.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// How often a wait wakes to look at the stop flag.
constexpr std::chrono::milliseconds stopPollInterval{10};

}  // namespace

OrderedTileBuffer::OrderedTileBuffer(uint32_t numTasks, Limits limits,
                                     const SearchControl& control)
    : limits{limits.bufferedBytes, std::max(limits.window, 1u)},
      control(control),
      slots(numTasks) {
  for (uint32_t t = 0; t < numTasks; ++t) {
    if (t + 1 < numTasks) slots[t].next = t + 1;
    unclaimed.push_back(t);
  }
  if (numTasks > 0) front = 0;
}

template <class Ready>
bool OrderedTileBuffer::WaitUntil(std::unique_lock<std::mutex>& lock,
                                  std::condition_variable& cv, Ready ready) {
  while (!ready()) {
    if (Halted()) return false;
    cv.wait_for(lock, stopPollInterval);
  }
  return true;
}

bool OrderedTileBuffer::ClaimTask(uint32_t& task) {
  std::unique_lock lock(mutex);
  // Without unclaimed tasks a running one may still split some off; the worker waits then.
  // The window gives way while the task being handed over waits to be claimed, which a
  // split can bring about.
  auto claimable = [&] {
    if (unclaimed.empty()) return running == 0;
    return claimedAhead < limits.window || FrontUnclaimed();
  };
  bool ready = true;
  if (!claimable()) {
    // One split answers every waiting worker for a while: asking stops once tasks queue.
    if (unclaimed.empty()) wanted = true;
    ready = WaitUntil(lock, roomFreed, claimable);
  }
  if (!ready || halted || unclaimed.empty()) return false;
  // The task being handed over goes first when it waits to be claimed.
  auto next = unclaimed.begin();
  if (FrontUnclaimed()) next = std::find(unclaimed.begin(), unclaimed.end(), front);
  task = *next;
  unclaimed.erase(next);
  slots[task].claimed = true;
  ++claimedAhead;
  ++running;
  stats.peakTasksAhead = std::max(stats.peakTasksAhead, claimedAhead);
  return true;
}

uint32_t OrderedTileBuffer::SplitOff(uint32_t task, uint32_t count) {
  std::unique_lock lock(mutex);
  const uint32_t first = static_cast<uint32_t>(slots.size());
  slots.resize(slots.size() + count);
  // Linked in after `task`, and claimed before the tasks already waiting: they are near the
  // front of the hand-over order.
  uint32_t previous = task;
  for (uint32_t k = 0; k < count; ++k) {
    slots[first + k].next = slots[previous].next;
    slots[previous].next = first + k;
    previous = first + k;
  }
  for (uint32_t k = count; k > 0; --k) unclaimed.push_front(first + k - 1);
  wanted = false;
  lock.unlock();
  roomFreed.notify_all();
  return first;
}

bool OrderedTileBuffer::HasRoom(uint32_t task) const {
  if (task == front) return slots[task].readyBytes < limits.bufferedBytes;
  // Until some worker is free to claim the task being handed over (split off behind a task
  // that has ended), nothing would free the budget.
  if (FrontUnclaimed()) return true;
  return bufferedBytes < limits.bufferedBytes;
}

bool OrderedTileBuffer::Publish(uint32_t task, TileBatch&& batch, bool last) {
  std::unique_lock lock(mutex);
  if (halted) return false;
  Slot& slot = slots[task];
  if (!batch.IsEmpty()) {
    const size_t bytes = batch.Bytes();
    slot.ready.push_back(std::move(batch));
    slot.readyBytes += bytes;
    bufferedBytes += bytes;
    stats.peakBufferedBytes = std::max(stats.peakBufferedBytes, bufferedBytes);
  }
  slot.done = last;
  if (last) --running;
  if (task == front) batchReady.notify_one();
  if (last) {
    // Workers that wait for tasks may now learn that none is coming.
    if (running == 0 && unclaimed.empty()) roomFreed.notify_all();
    return true;
  }
  return WaitUntil(lock, roomFreed, [&] { return HasRoom(task); });
}

// The next batch of the task being handed over into `batch`, moving past tasks that have
// ended; false when every task is handed over (finished) or the run halted or stopped.
bool OrderedTileBuffer::TakeNext(TileBatch& batch) {
  std::unique_lock lock(mutex);
  while (true) {
    const bool ready = WaitUntil(lock, batchReady, [&] {
      return front == kNoTask || !slots[front].ready.empty() || slots[front].done;
    });
    if (!ready || halted) return false;
    if (front == kNoTask) {
      finished = true;
      return false;
    }
    Slot& slot = slots[front];
    if (!slot.ready.empty()) break;
    // A task cut short by a stop also ends; what follows it must not be handed over.
    if (StopRequested()) return false;
    front = slot.next;
    --claimedAhead;
    roomFreed.notify_all();
  }
  Slot& slot = slots[front];
  batch = std::move(slot.ready.front());
  slot.ready.pop_front();
  const size_t bytes = batch.Bytes();
  slot.readyBytes -= bytes;
  bufferedBytes -= bytes;
  roomFreed.notify_all();
  return true;
}

bool OrderedTileBuffer::Deliver(TileSink& sink) {
  TileBatch batch;
  // A stop also ends the hand-over between two tiles of a batch, as it ends a search.
  while (TakeNext(batch))
    if (!batch.HandTo(sink, &control.stopRequested)) return false;
  return finished;
}

void OrderedTileBuffer::Halt(std::exception_ptr taskFailure) {
  {
    std::lock_guard lock(mutex);
    if (!failure) failure = std::move(taskFailure);
    halted = true;
  }
  batchReady.notify_all();
  roomFreed.notify_all();
}

void OrderedTileBuffer::RethrowFailure() const {
  if (failure) std::rethrow_exception(failure);
}
