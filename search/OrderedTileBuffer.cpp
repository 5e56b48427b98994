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
      slots(numTasks) {}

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
  const uint32_t numTasks = static_cast<uint32_t>(slots.size());
  const bool claimable = WaitUntil(lock, roomFreed, [&] {
    return nextTask >= numTasks || nextTask - front < limits.window;
  });
  if (!claimable || halted || nextTask >= numTasks) return false;
  task = nextTask++;
  stats.peakTasksAhead = std::max(stats.peakTasksAhead, nextTask - front);
  return true;
}

bool OrderedTileBuffer::HasRoom(uint32_t task) const {
  if (task == front) return slots[task].readyBytes < limits.bufferedBytes;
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
  if (task == front) batchReady.notify_one();
  if (last) return true;
  return WaitUntil(lock, roomFreed, [&] { return HasRoom(task); });
}

// The next batch of the task being handed over into `batch`, moving past tasks that have
// ended; false when every task is handed over (finished) or the run halted or stopped.
bool OrderedTileBuffer::TakeNext(TileBatch& batch) {
  std::unique_lock lock(mutex);
  const uint32_t numTasks = static_cast<uint32_t>(slots.size());
  while (true) {
    const bool ready = WaitUntil(lock, batchReady, [&] {
      return front == numTasks || !slots[front].ready.empty() || slots[front].done;
    });
    if (!ready || halted) return false;
    if (front == numTasks) {
      finished = true;
      return false;
    }
    Slot& slot = slots[front];
    if (!slot.ready.empty()) break;
    // A task cut short by a stop also ends; what follows it must not be handed over.
    if (StopRequested()) return false;
    ++front;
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
  while (TakeNext(batch)) batch.HandTo(sink);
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
