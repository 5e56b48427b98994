#include "search/WorkerThreads.h"

#include <utility>

WorkerThreads& WorkerThreads::Shared() {
  static WorkerThreads threads;
  return threads;
}

WorkerThreads::~WorkerThreads() {
  {
    std::lock_guard lock(mutex);
    if (getpid() != owner) ForgetThreadsOfParent();
    for (const auto& thread : all) {
      thread->quit = true;
      thread->assigned.notify_one();
    }
  }
  for (const auto& thread : all) thread->thread.join();
}

std::unique_ptr<WorkerThreads::Crew> WorkerThreads::Start(uint32_t size,
                                                         std::function<void(uint32_t)> job) {
  auto crew = std::make_unique<Crew>(size, std::move(job));
  std::lock_guard lock(mutex);
  if (getpid() != owner) ForgetThreadsOfParent();
  for (uint32_t w = 0; w < size; ++w) {
    Thread* thread = nullptr;
    try {
      thread = &Borrow();
    } catch (...) {
      // The crew must not wait for jobs that never start. Its running jobs go on: waiting
      // for them here could wait for whoever takes their results, which has not begun.
      crew->finished.count_down(size - w);
      if (w == 0) throw;
      return crew;
    }
    thread->crew = crew.get();
    thread->index = w;
    ++crew->started;
    thread->assigned.notify_one();
  }
  return crew;
}

// Called with the mutex held. The parent's thread objects are left as they are: joining or
// destroying them would wait for, or abort on, threads this process does not have.
void WorkerThreads::ForgetThreadsOfParent() {
  static std::vector<Thread*> orphans;
  for (auto& thread : all) orphans.push_back(thread.release());
  all.clear();
  idle.clear();
  owner = getpid();
}

// Called with the mutex held.
WorkerThreads::Thread& WorkerThreads::Borrow() {
  if (!idle.empty()) {
    Thread* thread = idle.back();
    idle.pop_back();
    return *thread;
  }
  Thread* thread = all.emplace_back(std::make_unique<Thread>()).get();
  try {
    thread->thread = starter([this, thread] { Serve(*thread); });
  } catch (...) {
    all.pop_back();
    throw;
  }
  return *thread;
}

void WorkerThreads::Serve(Thread& self) {
  std::unique_lock lock(mutex);
  while (true) {
    self.assigned.wait(lock, [&] { return self.crew != nullptr || self.quit; });
    if (self.crew == nullptr) return;
    Crew* crew = std::exchange(self.crew, nullptr);
    lock.unlock();
    crew->job(self.index);
    lock.lock();
    // Idle again before the crew learns it is done, so that the next search finds it.
    idle.push_back(&self);
    crew->finished.count_down();
  }
}
