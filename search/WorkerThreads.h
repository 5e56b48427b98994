#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

// The threads the searches of the process run their workers on. A search borrows idle ones,
// starting more when too few are idle, and they wait for the next search once its workers
// return. Reusing them keeps each thread's C library allocation arena in use, instead of
// leaving a fresh one behind with every search; searches running side by side never share a
// thread.
class WorkerThreads {
 public:
  // Starts a thread running `body`; throws std::system_error as std::thread does when the
  // system has no thread to give. Tests replace it to make a start fail.
  using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

  // Waits, when destroyed, for the jobs it started.
  class Crew {
   public:
    Crew(uint32_t size, std::function<void(uint32_t)> job) : job(std::move(job)), finished(size) {}
    ~Crew() { finished.wait(); }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    // The jobs running: fewer than asked for when threads could not be started.
    uint32_t Size() const { return started; }

   private:
    friend class WorkerThreads;
    const std::function<void(uint32_t)> job;
    std::latch finished;
    uint32_t started = 0;
  };

  explicit WorkerThreads(ThreadStarter starter = StartStandardThread) : starter(std::move(starter)) {}
  static WorkerThreads& Shared();
  ~WorkerThreads();

  // Starts job(w) for every w below `size`, each on a thread of its own; `job` must not throw.
  // When a thread cannot be started, the jobs already running are all the crew has (job(w)
  // for w below Size()); when none can, the start's error is thrown.
  std::unique_ptr<Crew> Start(uint32_t size, std::function<void(uint32_t)> job);

 private:
  struct Thread {
    Crew* crew = nullptr;
    uint32_t index = 0;
    bool quit = false;
    std::condition_variable assigned;
    std::thread thread;
  };

  static std::thread StartStandardThread(std::function<void()> body) {
    return std::thread(std::move(body));
  }
  void Serve(Thread& self);
  Thread& Borrow();

  // A child process that fork() made has none of its parent's threads; it starts afresh.
  void ForgetThreadsOfParent();

  ThreadStarter starter;
  std::mutex mutex;
  std::vector<std::unique_ptr<Thread>> all;
  std::vector<Thread*> idle;
  pid_t owner = getpid();
};
