#include "search/OrderedTileBuffer.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// How often a wait wakes to look at the stop flag.
constexpr std::chrono::milliseconds stopPollInterval{10};
// How long a worker without a task waits for the earliest running task to split.
constexpr std::chrono::milliseconds splitPatience{1};

}  // namespace

OrderedTileBuffer::OrderedTileBuffer(uint32_t numTasks, uint32_t threads, size_t bufferedBytes,
                                     SearchControl& control)
    : threads(std::max(1u, threads)), budget(bufferedBytes), control(control) {
  for (uint32_t t = 0; t < numTasks; ++t) {
    slots.emplace_back();
    if (t + 1 < numTasks) slots.back().next = t + 1;
  }
  if (numTasks > 0) front = 0;
  unclaimedFrom = front;
}

template <class Ready>
bool OrderedTileBuffer::WaitUntil(std::unique_lock<std::mutex>& lock,
                                  std::condition_variable& cv, Ready ready) {
  while (!ready()) {
    if (Halted()) return false;
    cv.wait_for(lock, stopPollInterval);
  }
  return !halted;
}

uint32_t OrderedTileBuffer::FirstFromFront(State state) const {
  for (uint32_t t = front; t != kNoTask; t = slots[t].next)
    if (slots[t].state == state) return t;
  return kNoTask;
}

uint32_t OrderedTileBuffer::FirstUnclaimed() {
  while (unclaimedFrom != kNoTask && slots[unclaimedFrom].state != State::Unclaimed)
    unclaimedFrom = slots[unclaimedFrom].next;
  return unclaimedFrom;
}

void OrderedTileBuffer::AskForSplit(bool anyTask) {
  const uint32_t earliest = FirstFromFront(State::Running);
  if (earliest == kNoTask) return;
  splitTask = anyTask ? kAnyTask : earliest;
  wanted = true;
}

bool OrderedTileBuffer::Enlist(uint32_t worker, std::chrono::steady_clock::time_point when,
                               WorkerAdmission* admission, std::chrono::nanoseconds spacing) {
  std::unique_lock lock(mutex);
  while (true) {
    if (Halted() || !WorkLeft()) return false;
    const auto now = std::chrono::steady_clock::now();
    const bool inTurn = stats.workersJoined == worker;
    const auto due = worker == 0 ? now : std::max(when, lastJoin + spacing);
    if (inTurn && now >= due) {
      if (worker == 0 || admission == nullptr) break;
      lock.unlock();
      const bool admitted = admission->Admits(worker);
      lock.lock();
      if (admitted && !Halted() && WorkLeft()) break;
    }
    joinWake.wait_until(lock, inTurn && now < due ? std::min(due, now + stopPollInterval)
                                                  : now + stopPollInterval);
  }
  ++stats.workersJoined;
  lastJoin = std::chrono::steady_clock::now();
  joinWake.notify_all();
  return true;
}

void OrderedTileBuffer::Leave() {
  std::lock_guard lock(mutex);
  ++stats.workersLeft;
}

bool OrderedTileBuffer::ClaimTask(uint32_t& task) {
  std::unique_lock lock(mutex);
  const auto waitingSince = std::chrono::steady_clock::now();
  while ((task = FirstUnclaimed()) == kNoTask) {
    if (Halted() || running == 0) return false;
    // The earliest running task may be busy where it cannot split (a long existence search):
    // after a while any running task may answer.
    AskForSplit(std::chrono::steady_clock::now() - waitingSince > splitPatience);
    roomFreed.wait_for(lock, splitPatience);
  }
  slots[task].state = State::Running;
  ++running;
  return true;
}

uint32_t OrderedTileBuffer::NewSlot() {
  if (handedOver.empty()) {
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
  }
  const uint32_t task = handedOver.back();
  handedOver.pop_back();
  slots[task].state = State::Unclaimed;
  return task;
}

bool OrderedTileBuffer::SplitOff(uint32_t task, uint32_t count, std::vector<uint32_t>& numbers) {
  std::unique_lock lock(mutex);
  if (halted) return false;
  numbers.clear();
  uint32_t previous = task;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t added = NewSlot();
    slots[added].next = slots[previous].next;
    slots[previous].next = added;
    previous = added;
    numbers.push_back(added);
  }
  // The new tasks may come before where the last look for an unclaimed one stopped.
  unclaimedFrom = front;
  wanted = false;
  lock.unlock();
  roomFreed.notify_all();
  return true;
}

void OrderedTileBuffer::DropBatches(Slot& slot) {
  bufferedBytes -= slot.readyBytes;
  slot.ready.clear();
  slot.readyBytes = 0;
}

bool OrderedTileBuffer::Admits(uint32_t task, size_t bytes) const {
  const bool fits = bufferedBytes + bytes <= budget;
  if (task == front) return fits || slots[front].ready.empty();
  // Running tasks between the front and this one each take a share off its room.
  size_t share = budget;
  for (uint32_t t = slots[front].next; t != task && t != kNoTask; t = slots[t].next)
    if (slots[t].state == State::Running) share -= std::min(share, budget / threads);
  return bufferedBytes + bytes <= share;
}

void OrderedTileBuffer::Spill(std::unique_lock<std::mutex>& lock, Slot& slot, TileBatch&& batch) {
  HeldBatch held{std::move(batch), true, {}};
  // Other tasks and the hand-over go on meanwhile; only this task adds to its slot.
  lock.unlock();
  held.extent = spill.Write(held.batch.TakeBytes());
  lock.lock();
  ++stats.spilledBatches;
  stats.spilledBytes += held.extent.size;
  slot.ready.push_back(std::move(held));
}

bool OrderedTileBuffer::Hold(std::unique_lock<std::mutex>& lock, uint32_t task, TileBatch&& batch) {
  Slot& slot = slots[task];
  const size_t bytes = batch.Bytes();
  if (task != front && !Admits(task, bytes)) {
    Spill(lock, slot, std::move(batch));
  } else {
    if (!WaitUntil(lock, roomFreed, [&] { return Admits(task, bytes); })) return false;
    slot.ready.push_back({std::move(batch), false, {}});
    slot.readyBytes += bytes;
    bufferedBytes += bytes;
    stats.peakBufferedBytes = std::max(stats.peakBufferedBytes, bufferedBytes);
    stats.largestBatchBytes = std::max(stats.largestBatchBytes, bytes);
  }
  // The task may have become the front while its batch was written out.
  if (task == front) batchReady.notify_one();
  return !halted;
}

bool OrderedTileBuffer::Publish(uint32_t task, TileBatch&& batch, bool last) {
  std::unique_lock lock(mutex);
  Slot& slot = slots[task];
  if (batch.IsEmpty())
    slot.workWithoutTiles += batch.Work();
  else if (!Hold(lock, task, std::move(batch)))
    return false;
  if (last) {
    slot.state = State::Done;
    --running;
    batchReady.notify_one();
    // Workers that wait for tasks may now learn that none is coming, or whom to ask; tasks
    // behind this one get more room.
    roomFreed.notify_all();
    if (!WorkLeft()) joinWake.notify_all();
  }
  return !halted;
}

TileBatch OrderedTileBuffer::ReadBack(HeldBatch&& held) {
  held.batch.PutBytes(spill.Read(held.extent));
  return std::move(held.batch);
}

// The next batch of the task being handed over into `batch`, moving past tasks that have
// ended; false when every task is handed over (finished) or the run halted or stopped.
bool OrderedTileBuffer::TakeNext(TileBatch& batch) {
  std::unique_lock lock(mutex);
  while (true) {
    const bool ready = WaitUntil(lock, batchReady, [&] {
      return front == kNoTask || !slots[front].ready.empty() ||
             slots[front].state == State::Done;
    });
    if (!ready) return false;
    if (front == kNoTask) {
      finished = true;
      return false;
    }
    Slot& slot = slots[front];
    if (!slot.ready.empty()) break;
    // A task cut short by a stop also ends; what follows it must not be handed over.
    if (StopRequested()) return false;
    control.workDone.fetch_add(std::exchange(slot.workWithoutTiles, 0), std::memory_order_relaxed);
    DropBatches(slot);
    handedOver.push_back(front);
    if (unclaimedFrom == front) unclaimedFrom = slot.next;
    front = slot.next;
    roomFreed.notify_all();
  }
  Slot& slot = slots[front];
  HeldBatch held = std::move(slot.ready.front());
  slot.ready.pop_front();
  if (held.spilled) {
    // Only this thread takes batches, so the file is read without holding the others up.
    lock.unlock();
    batch = ReadBack(std::move(held));
    return true;
  }
  batch = std::move(held.batch);
  const size_t bytes = batch.Bytes();
  slot.readyBytes -= bytes;
  bufferedBytes -= bytes;
  roomFreed.notify_all();
  return true;
}

bool OrderedTileBuffer::Deliver(TileSink& sink) {
  TileBatch batch;
  // A stop also ends the hand-over between two tiles of a batch, as it ends a search.
  while (TakeNext(batch)) {
    if (!batch.HandTo(sink, &control.stopRequested)) return false;
    control.tilesFound.fetch_add(batch.Count(), std::memory_order_relaxed);
    control.workDone.fetch_add(batch.Work(), std::memory_order_relaxed);
  }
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
  joinWake.notify_all();
}

void OrderedTileBuffer::RethrowFailure() const {
  if (failure) std::rethrow_exception(failure);
}
