/*
 * Passes assignments to compute threads and chunks back under one mutex and one condition variable
 * shared by all slots. Waiters test their own condition, so changes wake all of them. The split
 * flags are atomics outside the slots, which lets SplitWanted read them without the lock.
 */
#include "mpi/WorkerSlots.h"

#include <algorithm>

WorkerSlots::WorkerSlots(uint32_t count)
    : slots(count), splitWanted(std::make_unique<std::atomic<bool>[]>(count)) {}

std::optional<Assignment> WorkerSlots::AwaitTask(uint32_t slot) {
  std::unique_lock lock(mutex);
  Slot& s = slots[slot];
  // Cleared under the lock before waiting, so a late AskSplit for the finished task no longer
  // raises the flag.
  s.running = false;
  changed.wait(lock, [&] { return !s.assigned.empty() || halted; });
  // Checked before the queue, so tasks still queued at a halt are not begun.
  if (halted) return std::nullopt;
  // A request to split the task before is void now; one for this task, made before it began,
  // holds.
  SplitDone(slot);
  // An empty assignment ends the slot and leaves `running` false; s.task then keeps its old id,
  // which is why `running` is tested along with it.
  s.running = s.assigned.front().has_value();
  if (s.running) s.task = s.assigned.front()->id;
  if (s.running && s.splitOnStart == s.task)
    splitWanted[slot].store(true, std::memory_order_relaxed);
  s.splitOnStart.reset();
  std::optional<Assignment> next;
  next.swap(s.assigned.front());
  s.assigned.pop_front();
  return next;
}

// On return `bytes` holds the slot's earlier buffer, so the caller must reset it before reuse.
// After a halt it comes back unchanged.
void WorkerSlots::OfferChunk(uint32_t slot, std::vector<uint8_t>& bytes) {
  std::unique_lock lock(mutex);
  Slot& s = slots[slot];
  changed.wait(lock, [&] { return !s.hasChunk || halted; });
  if (halted) return;
  s.chunk.swap(bytes);
  s.hasChunk = true;
  // Unlocked first so that a woken thread does not run straight into the held mutex.
  lock.unlock();
  changed.notify_all();
}

void WorkerSlots::WaitForChunk(std::chrono::microseconds timeout) {
  std::unique_lock lock(mutex);
  changed.wait_for(lock, timeout, [&] {
    return halted || std::any_of(slots.begin(), slots.end(), [](const Slot& s) { return s.hasChunk; });
  });
}

void WorkerSlots::Assign(uint32_t slot, std::optional<Assignment> assignment) {
  {
    std::lock_guard lock(mutex);
    slots[slot].assigned.push_back(std::move(assignment));
  }
  changed.notify_all();
}

// A request for a task that is neither running nor queued here is ignored, as when the task ended
// before the request came.
void WorkerSlots::AskSplit(uint32_t slot, uint64_t task) {
  std::lock_guard lock(mutex);
  Slot& s = slots[slot];
  if (s.running && s.task == task) {
    splitWanted[slot].store(true, std::memory_order_relaxed);
  } else if (Queued(s, task) != s.assigned.end()) {
    s.splitOnStart = task;
  }
}

bool WorkerSlots::GiveBack(uint32_t slot, uint64_t task) {
  // One lock covers both the search and the erase, so the slot cannot begin the task in between.
  std::lock_guard lock(mutex);
  Slot& s = slots[slot];
  const auto queued = Queued(s, task);
  if (queued != s.assigned.end()) {
    s.assigned.erase(queued);
    return true;
  }
  // Begun meanwhile: it splits instead.
  if (s.running && s.task == task) splitWanted[slot].store(true, std::memory_order_relaxed);
  return false;
}

// Callers hold the mutex. Empty assignments are passed over, as they have no id.
std::deque<std::optional<Assignment>>::iterator WorkerSlots::Queued(Slot& s, uint64_t task) {
  return std::find_if(s.assigned.begin(), s.assigned.end(),
                      [&](const auto& a) { return a && a->id == task; });
}

bool WorkerSlots::TakeChunk(uint32_t slot, std::vector<uint8_t>& bytes) {
  {
    std::lock_guard lock(mutex);
    Slot& s = slots[slot];
    if (!s.hasChunk) return false;
    // The caller's old buffer goes into the slot, so its memory can serve a later chunk.
    bytes.swap(s.chunk);
    s.hasChunk = false;
  }
  changed.notify_all();
  return true;
}

void WorkerSlots::Halt() {
  {
    std::lock_guard lock(mutex);
    // Set under the lock so that a thread between testing its condition and sleeping cannot miss
    // the wake-up.
    halted = true;
  }
  changed.notify_all();
}
