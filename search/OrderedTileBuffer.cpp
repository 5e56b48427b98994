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

OrderedTileBuffer::OrderedTileBuffer(uint32_t numTasks, size_t bufferedBytes,
                                     SearchControl& control)
    : budget(bufferedBytes), control(control) {
  for (uint32_t t = 0; t < numTasks; ++t) {
    slots.emplace_back();
    if (t + 1 < numTasks) slots.back().next = t + 1;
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

uint32_t OrderedTileBuffer::FirstFromFront(State state) const {
  for (uint32_t t = front; t != kNoTask; t = slots[t].next)
    if (slots[t].state == state) return t;
  return kNoTask;
}

bool OrderedTileBuffer::UnclaimedBefore(uint32_t task) const {
  for (uint32_t t = front; t != kNoTask && t != task; t = slots[t].next)
    if (slots[t].state == State::Unclaimed) return true;
  return false;
}

uint32_t OrderedTileBuffer::LatestHolderAfter(uint32_t task) const {
  uint32_t latest = kNoTask;
  for (uint32_t t = slots[task].next; t != kNoTask; t = slots[t].next)
    if (slots[t].readyBytes > 0 && !slots[t].hasSplit) latest = t;
  return latest;
}

void OrderedTileBuffer::AskForSplit(bool anyTask) {
  const uint32_t earliest = FirstFromFront(State::Running);
  if (earliest == kNoTask) return;
  splitTask = anyTask ? kAnyTask : earliest;
  wanted = true;
}

uint32_t OrderedTileBuffer::TaskToClaim() const {
  // A planned task after a running one is claimed only while room is plentiful: its tiles
  // wait for that one to end, and may be given up. Work split off on request is nearer.
  bool afterRunning = false;
  for (uint32_t t = front; t != kNoTask; t = slots[t].next) {
    if (slots[t].state == State::Running) afterRunning = true;
    if (slots[t].state != State::Unclaimed) continue;
    return !afterRunning || slots[t].splitOff || bufferedBytes < budget / 2 ? t : kNoTask;
  }
  return kNoTask;
}

bool OrderedTileBuffer::ClaimTask(Claim& claim) {
  std::unique_lock lock(mutex);
  const auto waitingSince = std::chrono::steady_clock::now();
  uint32_t task = kNoTask;
  while ((task = TaskToClaim()) == kNoTask) {
    if (Halted() || (running == 0 && FirstFromFront(State::Unclaimed) == kNoTask)) return false;
    // The earliest running task may be busy where it cannot split (a long existence search):
    // after a while any running task may answer.
    AskForSplit(std::chrono::steady_clock::now() - waitingSince > splitPatience);
    roomFreed.wait_for(lock, splitPatience);
  }
  Slot& slot = slots[task];
  slot.state = State::Running;
  slot.yieldAsked = false;
  ++running;
  claim = {task, slot.run.load(), &slot.run};
  return true;
}

uint32_t OrderedTileBuffer::NewSlot() {
  if (handedOver.empty()) {
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
  }
  const uint32_t task = handedOver.back();
  handedOver.pop_back();
  Slot& slot = slots[task];
  slot.state = State::Unclaimed;
  slot.hasSplit = false;
  slot.run.fetch_add(1);
  return task;
}

bool OrderedTileBuffer::SplitOff(const Claim& claim, uint32_t count,
                                 std::vector<uint32_t>& numbers) {
  std::unique_lock lock(mutex);
  if (!Current(claim)) return false;
  numbers.clear();
  uint32_t previous = claim.task;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t task = NewSlot();
    Slot& added = slots[task];
    added.splitOff = true;
    added.next = slots[previous].next;
    slots[previous].next = task;
    previous = task;
    numbers.push_back(task);
  }
  slots[claim.task].hasSplit = true;
  wanted = false;
  lock.unlock();
  roomFreed.notify_all();
  return true;
}

void OrderedTileBuffer::DropBatches(Slot& slot) {
  bufferedBytes -= slot.readyBytes;
  slot.ready.clear();
  slot.readyHead = 0;
  slot.readyBytes = 0;
}

void OrderedTileBuffer::GiveUp(uint32_t task) {
  Slot& slot = slots[task];
  ++stats.runsGivenUp;
  DropBatches(slot);
  if (slot.state == State::Running) --running;
  slot.state = State::Unclaimed;
  slot.run.fetch_add(1);
  roomFreed.notify_all();
}

OrderedTileBuffer::Published OrderedTileBuffer::MakeRoom(std::unique_lock<std::mutex>& lock,
                                                         const Claim& claim, size_t bytes) {
  const uint32_t task = claim.task;
  Slot& slot = slots[task];
  while (Current(claim)) {
    if (task == front) {
      if (slot.readyBytes < budget) return Published::kTaken;
    } else if (bufferedBytes == 0 || bufferedBytes + bytes <= budget) {
      return Published::kTaken;
    } else if (const uint32_t latest = LatestHolderAfter(task); latest != kNoTask) {
      GiveUp(latest);
      continue;
    } else if (!slot.yieldAsked && UnclaimedBefore(task)) {
      // Nearer work waits, and this task's tiles would leave last: it ends once it has
      // split off the rest of its walk, going over the budget by this batch.
      slot.yieldAsked = true;
      return Published::kYield;
    } else {
      AskForSplit();
    }
    if (Halted()) return Published::kDropped;
    roomFreed.wait_for(lock, stopPollInterval);
  }
  return Published::kDropped;
}

OrderedTileBuffer::Published OrderedTileBuffer::Publish(const Claim& claim, TileBatch&& batch,
                                                        bool last) {
  std::unique_lock lock(mutex);
  // A run's last batch does not wait: it is at most a batch over the budget per worker.
  const Published room =
      batch.IsEmpty() || last ? Published::kTaken : MakeRoom(lock, claim, batch.Bytes());
  if (room == Published::kDropped || !Current(claim)) return Published::kDropped;
  Slot& slot = slots[claim.task];
  if (!batch.IsEmpty()) {
    const size_t bytes = batch.Bytes();
    slot.ready.push_back(std::move(batch));
    slot.readyBytes += bytes;
    bufferedBytes += bytes;
    stats.peakBufferedBytes = std::max(stats.peakBufferedBytes, bufferedBytes);
  }
  if (claim.task == front) batchReady.notify_one();
  if (last) {
    slot.state = State::Done;
    --running;
    // Workers that wait for tasks may now learn that none is coming, or whom to ask.
    roomFreed.notify_all();
  }
  return room;
}

// The next batch of the task being handed over into `batch`, moving past tasks that have
// ended; false when every task is handed over (finished) or the run halted or stopped.
bool OrderedTileBuffer::TakeNext(TileBatch& batch) {
  std::unique_lock lock(mutex);
  while (true) {
    const bool ready = WaitUntil(lock, batchReady, [&] {
      return front == kNoTask || slots[front].readyHead < slots[front].ready.size() ||
           slots[front].state == State::Done;
    });
    if (!ready || halted) return false;
    if (front == kNoTask) {
      finished = true;
      return false;
    }
    Slot& slot = slots[front];
    if (slot.readyHead < slot.ready.size()) break;
    // A task cut short by a stop also ends; what follows it must not be handed over.
    if (StopRequested()) return false;
    DropBatches(slot);
    handedOver.push_back(front);
    front = slot.next;
    roomFreed.notify_all();
  }
  Slot& slot = slots[front];
  batch = std::move(slot.ready[slot.readyHead++]);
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
}

void OrderedTileBuffer::RethrowFailure() const {
  if (failure) std::rethrow_exception(failure);
}
