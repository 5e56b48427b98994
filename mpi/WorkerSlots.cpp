#include "mpi/WorkerSlots.h"

int64_t WorkerSlots::AwaitTask(uint32_t slot) {
  std::unique_lock lock(mutex);
  Slot& s = slots[slot];
  changed.wait(lock, [&] { return s.hasTask; });
  s.hasTask = false;
  return s.task;
}

void WorkerSlots::OfferChunk(uint32_t slot, std::vector<uint32_t>& words, bool last) {
  std::unique_lock lock(mutex);
  Slot& s = slots[slot];
  changed.wait(lock, [&] { return !s.hasChunk; });
  s.chunk.swap(words);
  s.chunkLast = last;
  s.hasChunk = true;
}

void WorkerSlots::Assign(uint32_t slot, int64_t task) {
  {
    std::lock_guard lock(mutex);
    slots[slot].task = task;
    slots[slot].hasTask = true;
  }
  changed.notify_all();
}

bool WorkerSlots::TakeChunk(uint32_t slot, std::vector<uint32_t>& words, bool& last) {
  {
    std::lock_guard lock(mutex);
    Slot& s = slots[slot];
    if (!s.hasChunk) return false;
    words.swap(s.chunk);
    last = s.chunkLast;
    s.hasChunk = false;
  }
  changed.notify_all();
  return true;
}
