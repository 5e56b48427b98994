#pragma once
#include <atomic>
#include <thread>

struct SearchControl;

// While it lives, a console that goes away (standard output or error is a pipe whose reader
// closed, as `tiles ... | head` does) stops the search like an interrupt, instead of a
// SIGPIPE killing the process in the middle of a pattern file. SIGPIPE is ignored for the
// whole process, so a write to the closed console fails with EPIPE instead.
class ConsoleWatch {
 public:
  explicit ConsoleWatch(SearchControl& control);
  ~ConsoleWatch();
  ConsoleWatch(const ConsoleWatch&) = delete;
  ConsoleWatch& operator=(const ConsoleWatch&) = delete;

  bool ConsoleClosed() const { return closed; }

 private:
  void Watch(SearchControl& control);

  // The watcher sleeps in poll(); a byte on this pipe wakes it to leave.
  int wake[2] = {-1, -1};
  std::atomic<bool> closed{false};
  std::thread thread;
};
